// GameManager: coins, the level-complete and level-failed sequences, the rating and doubled-reward
// panels and promotion tiles (forwarded to the panel components), the celebration view, pause, restart, next level, the message for the menu
// and the generic operations for scene bindings. See game_manager.h.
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
#include "game/gameplay/car_collision_controller.h"
#include "game/gameplay/game_manager.h"
#include "game/gameplay/level_complete_panel.h"
#include "game/gameplay/level_failed_panel.h"
#include "game/gameplay/pause_panel.h"
#include "game/gameplay/rate_us_panel.h"
#include "game/gameplay/run_events.h"
#include "game/common/scene_helpers.h"
#include "game/state/cross_scene_flags.h"
#include "game/state/keys.h"
#include "game/state/level_catalogue.h"
#include "game/state/progress.h"
#include "game/state/scene_names.h"
#include "game/state/selection.h"
#include "game/state/wallet.h"

namespace game {

namespace {

constexpr int kCoinValue = 50;  // coins paid per coin picked up on the track

}  // namespace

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

void GameManager::levelCompleteFunction() {
    if (levelCompleteStarted) return;  // this run's finish has been paid (the sequence checks it too)
    completeRoutine_ = startRoutine(levelComplete());
}

sky::Routine GameManager::levelComplete() {
    // One sequence per level run: a car that touches the finish again is not paid again.
    if (levelCompleteStarted) co_return;
    levelCompleteStarted = true;
    run::finished();

    sky::logInfo("Level Complete");
    playSound(yaySound);
    playSound(clappingSound);
    levelReward = gamePlayCoins * kCoinValue;
    const int balance = wallet().add(levelReward);
    if (auto* panel = levelCompleteComponent()) panel->showReward(levelReward, balance);
    holdBody(carBody(), true);
    playFountains();
    changeAnimationToHappy();
    carHeldByRun_ = true;
    hide(levelCompleteCube);
    hide(rigControls);
    show(levelCompleteCamera);
    hide(rigCamera);
    co_await sky::WaitSeconds{5.0f};
    // Paused meanwhile: the sequence goes on once the menus are closed, so no panel opens over them.
    while (menuUp()) co_await sky::NextFrame{};

    stopSound(yaySound);
    stopSound(clappingSound);
    show(adsLoadingScreen);
    co_await sky::WaitSeconds{0.5f};

    ads::ShowBottomLeftLargeBanner();
    ads::LevelComplete();
    co_await sky::WaitSeconds{1.0f};

    completeRoutine_ = 0;
    hide(adsLoadingScreen);
    show(levelCompletePanel);
    showRatingPanel();
    randomCrossPromoAds();
    recordLevelProgress();
}

// Level failed ------------------------------------------------------------------------------------

void GameManager::GameOver() {
    if (isGameOver) return;  // a failure is already being handled (the sequence checks it too)
    failRoutine_ = startRoutine(levelFailed());
}

sky::Routine GameManager::levelFailed() {
    if (isGameOver) co_return;  // a failure is already being handled
    isGameOver = true;
    run::hold(RunHold::Failing);
    hide(reviveButton);
    co_await sky::WaitSeconds{3.0f};  // the car keeps moving under physics meanwhile
    while (menuUp()) co_await sky::NextFrame{};

    show(adsLoadingScreen);
    co_await sky::WaitSeconds{0.5f};

    ads::ShowBottomLeftLargeBanner();
    ads::LevelFail();
    co_await sky::WaitSeconds{1.0f};

    failRoutine_ = 0;
    hide(adsLoadingScreen);
    show(levelFailedPanel);
    if (auto* panel = levelFailedComponent()) panel->showBalance(wallet().balance());
    sky::AudioListener::setGlobalVolume(0.0f);
    holdBody(carBody(), true);
    carHeldByRun_ = true;
    randomCrossPromoAdsOnLevelFailed();
}

// Rating ------------------------------------------------------------------------------------------

void GameManager::showRatingPanel() {
    sky::engine().time().timeScale = 1.0f;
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

// Held for a menu: the body stands still and the car's own tweens (a stunt) wait where they are.
void GameManager::holdCar() {
    holdBody(carBody(), true);
    if (auto* car = carClone.get())
        if (auto* tween = car->getComponent<sky::TweenComponent>()) tween->setPaused(true);
}

// Let go after a menu: a stunt goes on under its tweens (still kinematic), the finish and the failed
// panel keep holding the car, otherwise physics moves it again.
void GameManager::releaseCar() {
    if (menuUp()) return;  // the other menu is still up
    auto* car = carClone.get();
    auto* tween = car ? car->getComponent<sky::TweenComponent>() : nullptr;
    if (tween) tween->setPaused(false);
    if (carHeldByRun_ || (tween && tween->isPlaying())) return;
    holdBody(carBody(), false);
}

bool GameManager::menuUp() const {
    auto up = [](const ObjectRef& o) { return o.alive() && o->activeInHierarchy(); };
    return up(pausePanel) || up(settingsPanel);
}

// The car's stunt ends where the car stands: its tweens stop with no event, the spin stops, the effect
// goes and the controller is the player's again.
void GameManager::stopCarStunt() {
    auto* car = carClone.get();
    if (!car) return;
    if (auto* tween = car->getComponent<sky::TweenComponent>()) {
        tween->stop();
        tween->setPaused(false);
    }
    if (auto* handler = car->getComponent<CarCollisionController>()) handler->restoreControl();
    if (auto* body = car->child(0))
        if (auto* effect = body->child(1)) effect->setActive(false);
}

void GameManager::endRun() {
    for (sky::RoutineId* id : {&completeRoutine_, &failRoutine_, &resetRoutine_}) {
        if (*id) stopRoutine(*id);
        *id = 0;
    }
    stopCarStunt();
    if (levelCompleteStarted) {  // the celebration of the finished run goes back to the track view
        stopSound(yaySound);
        stopSound(clappingSound);
        ChangeAnimationToNormal();
        StopFountains();
        show(levelCompleteCube);
        hide(levelCompleteCamera);
        show(rigCamera);
        show(rigControls);
    }
    hide(adsLoadingScreen);
    carHeldByRun_ = false;
}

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
    setLabel(levelNumberText, LevelCatalogue::current().displayTitle(levelToPlayPreference));
    showLevelTitle();
    if (auto* car = carClone.get(); car && carSpawnPosition.alive()) {
        copyPose(*car, *carSpawnPosition);
        clearVelocities(carBody());  // back at the start standing still
    }
    show(reviveButton);
    playCarSound();
    spawnLevel();
    placeLevelMarkers();
    run::restarted();  // the run clock and ghost start again from zero
    sky::AudioListener::setGlobalVolume(prefs().getFloat(keys::Volume));
    ads::ShowTopCentertBanner();
}

void GameManager::onNextLevelClick() {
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

void GameManager::linkOpener(std::string linkToOpen) { sky::engine().platform().openUrl(linkToOpen); }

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
