// GameManager: coins, the level-complete and level-failed operations (forwarded to RunSequences), the
// rating and doubled-reward panels and promotion tiles (forwarded to the panel components), the
// celebration view, pause, restart, next level, the message for the menu and the generic operations for
// scene bindings. See game_manager.h.
#include <string>

#include "engine/anim/animator.h"
#include "engine/anim/particle_system.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/rigid_body.h"
#include "engine/store/pref_store.h"
#include "engine/tween/tween.h"
#include "game/gameplay/ads_calls.h"
#include "game/gameplay/custom_run.h"
#include "game/gameplay/game_manager.h"
#include "game/gameplay/level_complete_panel.h"
#include "game/gameplay/level_failed_panel.h"
#include "game/gameplay/pause_panel.h"
#include "game/gameplay/rate_us_panel.h"
#include "game/gameplay/run_sequences.h"
#include "game/gameplay/run_events.h"
#include "game/common/scene_helpers.h"
#include "game/state/cross_scene_flags.h"
#include "game/state/keys.h"
#include "game/state/level_catalogue.h"
#include "game/state/scene_names.h"
#include "game/state/selection.h"
#include "game/state/wallet.h"

namespace game {

// Coins -------------------------------------------------------------------------------------------

void GameManager::coinPickup() {
    gamePlayCoins += 1;
    playSound(coinPickupSound);
}

void GameManager::doublecoinPickup() {
    gamePlayCoins += 2;
    playSound(coinPickupSound);
}

void GameManager::trippleCoinPickup() {
    gamePlayCoins += 3;
    playSound(coinPickupSound);
}

// Level complete ----------------------------------------------------------------------------------

void GameManager::levelCompleteFunction() { if (auto* s = sequences()) s->levelCompleteFunction(); }
sky::Routine GameManager::levelComplete() { auto* s = sequences(); return s ? s->levelComplete() : sky::Routine{}; }

// Level failed ------------------------------------------------------------------------------------

void GameManager::GameOver() {
    if (isGameOver || customRunFailed()) return;  // a proving run ends at its first loss
    if (auto* s = sequences()) s->GameOver();
}
sky::Routine GameManager::levelFailed() { auto* s = sequences(); return s ? s->levelFailed() : sky::Routine{}; }

// Rating ------------------------------------------------------------------------------------------

void GameManager::showRatingPanel() {
    sky::engine().time().timeScale = 1.0f;
    if (customRun()) return;  // the rating prompt counts built-in levels
    if (auto* panel = rateUsComponent()) panel->showIfDue(selection().level());
}

void GameManager::rateUsAnimation(int starNumber) {
    if (auto* panel = rateUsComponent()) panel->rateUsAnimation(starNumber);
}

void GameManager::resetAllStarsColor() {
    if (auto* panel = rateUsComponent()) panel->resetAllStarsColor();
}

void GameManager::onRateUsYesButtonClick() {
    if (auto* panel = rateUsComponent()) panel->onRateUsYesButtonClick();
}

void GameManager::onRateUsNoButtonClick() {
    if (auto* panel = rateUsComponent()) panel->onRateUsNoButtonClick();
}

// Doubled reward: the second half of the reward, after a rewarded video on the complete panel.
void GameManager::doubleCoinsOnRewardedAd() {
    const int balance = wallet().add(levelReward);
    if (auto* panel = levelCompleteComponent()) panel->showDoubledReward(levelReward, balance);
}

// Promotion tiles ---------------------------------------------------------------------------------

void GameManager::randomCrossPromoAds() {
    if (auto* panel = levelCompleteComponent()) panel->randomCrossPromoAds();
}

void GameManager::randomCrossPromoAdsOnLevelFailed() {
    if (auto* panel = levelFailedComponent()) panel->randomCrossPromoAdsOnLevelFailed();
}

void GameManager::randomCrossPromoAdsOnPause() {
    if (auto* panel = pauseComponent()) panel->randomCrossPromoAdsOnPause();
}

// Celebration view --------------------------------------------------------------------------------

void GameManager::setCelebration(bool happy) {
    for (auto& character : charactersOnLevelCompletePlatform) {
        if (!character.alive()) continue;
        if (auto* animator = findOn<sky::Animator>(*character)) animator->setBool("happy", happy);
    }
}

void GameManager::changeAnimationToHappy() { setCelebration(true); }
void GameManager::ChangeAnimationToNormal() { setCelebration(false); }

void GameManager::playFountains() {
    for (auto& fountain : confettiFountains)
        if (auto* f = fountain.get()) f->play();
}

void GameManager::StopFountains() {
    for (auto& fountain : confettiFountains)
        if (auto* f = fountain.get()) f->stop();
}

// Pause and resume --------------------------------------------------------------------------------

void GameManager::onPauseButtonClick() {
    ads::ShowBottomLeftLargeBanner();
    ads::LevelPause();
    holdCar();  // no car during the intro: nothing to hold
    run::hold(RunHold::Pause);
    show(pausePanel);
    randomCrossPromoAdsOnPause();
    sky::AudioListener::setGlobalVolume(0.0f);
}

void GameManager::onResumeButtonClick() {
    ads::HideBottomLeftLargeBanner();
    ads::ShowTopCentertBanner();
    hide(pausePanel);
    releaseCar();
    run::release(RunHold::Pause);
    if (auto* listener = myAudioListener.get()) listener->setEnabled(true);
    // "volume" mirrors "Sound" (1 audible), as restart and revive use it.
    sky::AudioListener::setGlobalVolume(prefs().getFloat(keys::Volume));
}

// Restart and next level --------------------------------------------------------------------------

void GameManager::holdCar() { if (auto* s = sequences()) s->holdCar(); }
void GameManager::releaseCar() { if (auto* s = sequences()) s->releaseCar(); }

bool GameManager::menuUp() const {
    auto up = [](const ObjectRef& o) { return o.alive() && o->activeInHierarchy(); };
    return up(pausePanel) || up(settingsPanel);
}

void GameManager::endRun() { if (auto* s = sequences()) s->endRun(); }

void GameManager::restartButton(std::string from) {
    endRun();
    if (from == "Pause") {
        ads::HideBottomLeftLargeBanner();
        hide(pausePanel);
    } else if (from == "Complete") {
        ads::HideBottomLeftLargeBanner();
        hide(levelCompletePanel);
    } else if (from == "Fail") {
        ads::HideBottomLeftLargeBanner();
        hide(levelFailedPanel);
    }
    levelToPlayPreference = selection().level();
    isGameOver = false;
    levelCompleteStarted = false;  // a new run may complete once again
    holdBody(carBody(), false);
    if (auto* level = levelClone.get()) sky::destroy(level);
    levelClone.reset();
    setPreferences();
    randomMaterialToStart();
    gamePlayCoins = 0;
    setLabel(levelNumberText, runTitle(levelToPlayPreference));
    showLevelTitle();
    if (auto* car = carClone.get(); car && carSpawnPosition.alive()) {
        copyPose(*car, *carSpawnPosition);
        clearVelocities(carBody());  // back at the start standing still
    }
    show(reviveButton);
    playCarSound();
    spawnLevel();
    placeLevelMarkers();
    startCustomRun(*this);
    run::restarted();  // the run clock and ghost start again from zero
    sky::AudioListener::setGlobalVolume(prefs().getFloat(keys::Volume));
    ads::ShowTopCentertBanner();
}

void GameManager::onNextLevelClick() {
    if (leaveCustomRun()) return;  // a custom track has no next level
    if (selection().level() >= LevelCatalogue::current().count() - 1) {
        // The last level is done: back to the menu scene, with no message for it.
        auto& scenes = sky::engine().scenes();
        if (scenes.buildIndexOf(game::scenes::Menu) < 0 || !scenes.loadScene(game::scenes::Menu))
            sky::logError("GameManager: cannot return to the menu: the build list has no scene 'menu'; add the "
                          "menu scene as entry 0 of the build list");
        return;
    }
    ads::ShowTopCentertBanner();
    ChangeAnimationToNormal();
    show(levelCompleteCube);
    hide(levelCompleteCamera);
    show(rigCamera);
    show(rigControls);
    StopFountains();
    selection().setLevel(selection().level() + 1);
    restartButton("Complete");
}

// Message for the menu scene: which hub panel to open, and the flag that makes the hub use it.
void GameManager::sendMessageToMainScreen(int screenToOpenOnMainScreen) {
    prefs().setInt(keys::ScreenToOpenOnMainScreen, screenToOpenOnMainScreen);
    auto* flags = dontDestroyOnLoad::instance.get();
    if (!flags) return;
    const int stored = prefs().getInt(keys::ScreenToOpenOnMainScreen);
    if (stored == 0) flags->comingFromGamePlay = false;
    else if (stored == 1) flags->comingFromGamePlay = true;
}

// Generic operations for scene bindings -----------------------------------------------------------

void GameManager::playButtonClickSound() { playSound(buttonClickSound); }

void GameManager::linkOpener(std::string linkToOpen) { openLink(linkToOpen); }

void GameManager::showEntity(sky::SceneObject* entity) {
    if (entity) entity->setActive(true);
}

void GameManager::hideEntity(sky::SceneObject* entity) {
    if (entity) entity->setActive(false);
}

void GameManager::playGlideAnimation(sky::SceneObject* entity) {
    if (!entity) return;
    if (auto* tween = entity->getComponent<sky::TweenComponent>()) tween->play();
}

void GameManager::rweindGlideAnimation(sky::SceneObject* entity) {
    if (!entity) return;
    if (auto* tween = entity->getComponent<sky::TweenComponent>()) tween->rewind();
}

}  // namespace game
