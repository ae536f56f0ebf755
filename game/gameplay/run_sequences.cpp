// RunSequences: level complete, level failed, reset and revive, and the car held by the run. See
// run_sequences.h.
#include "game/gameplay/run_sequences.h"

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/io/registry.h"
#include "engine/physics/rigid_body.h"
#include "engine/store/pref_store.h"
#include "engine/tween/tween.h"
#include "game/gameplay/ads_calls.h"
#include "game/gameplay/car_collision_controller.h"
#include "game/gameplay/custom_run.h"
#include "game/gameplay/game_manager.h"
#include "game/gameplay/level_complete_panel.h"
#include "game/gameplay/level_failed_panel.h"
#include "game/gameplay/run_events.h"
#include "game/common/scene_helpers.h"
#include "game/state/keys.h"
#include "game/state/progress.h"
#include "game/state/wallet.h"

namespace game {

namespace {
constexpr int kCoinValue = 50;  // coins paid per coin picked up on the track
}  // namespace

GameManager* RunSequences::manager() {
    if (auto* gm = object().getComponent<GameManager>()) return gm;
    sky::logError("RunSequences on \"" + object().name() + "\" has no GameManager beside it; put both on the "
                  "level controller's object");
    return nullptr;
}

// Level complete ----------------------------------------------------------------------------------

void RunSequences::levelCompleteFunction() {
    auto* gm = manager();
    // Paid already: the running sequence keeps its id, so endRun can still stop it.
    if (!gm || gm->levelCompleteStarted) return;
    completeRoutine_ = startRoutine(levelComplete());
}

sky::Routine RunSequences::levelComplete() {
    sky::Ref<GameManager> gm = manager();  // a handle: looked at again after each wait
    // One sequence per level run, however it is started (the operation may be called on its own).
    if (!gm.alive() || gm->levelCompleteStarted) co_return;
    gm->levelCompleteStarted = true;
    run::finished();

    sky::logInfo("Level Complete");
    playSound(gm->yaySound);
    playSound(gm->clappingSound);
    // A custom track pays no coins: a track of the player's own could be laid with nothing but coins.
    gm->levelReward = customRun() ? 0 : gm->gamePlayCoins * kCoinValue;
    const int balance = wallet().add(gm->levelReward);
    if (auto* panel = gm->levelCompleteComponent()) panel->showReward(gm->levelReward, balance);
    holdBody(gm->carBody(), true);
    gm->playFountains();
    gm->changeAnimationToHappy();
    carHeldByRun_ = true;
    hide(gm->levelCompleteCube);
    hide(gm->rigControls);
    show(gm->levelCompleteCamera);
    hide(gm->rigCamera);
    co_await sky::WaitSeconds{5.0f};
    // Paused meanwhile: the sequence goes on once the menus are closed, so no panel opens over them.
    while (gm.alive() && gm->menuUp()) co_await sky::NextFrame{};
    if (!gm.alive()) co_return;

    stopSound(gm->yaySound);
    stopSound(gm->clappingSound);
    show(gm->adsLoadingScreen);
    co_await sky::WaitSeconds{0.5f};

    ads::ShowBottomLeftLargeBanner();
    ads::LevelComplete();
    co_await sky::WaitSeconds{1.0f};
    if (!gm.alive()) co_return;

    completeRoutine_ = 0;
    hide(gm->adsLoadingScreen);
    show(gm->levelCompletePanel);
    gm->showRatingPanel();
    gm->randomCrossPromoAds();
    if (!customRun()) recordLevelProgress();
}

// Level failed ------------------------------------------------------------------------------------

void RunSequences::GameOver() {
    auto* gm = manager();
    if (!gm || gm->isGameOver) return;  // a failure is already being handled
    failRoutine_ = startRoutine(levelFailed());
}

sky::Routine RunSequences::levelFailed() {
    sky::Ref<GameManager> gm = manager();
    if (!gm.alive() || gm->isGameOver) co_return;  // a failure is already being handled
    gm->isGameOver = true;
    run::hold(RunHold::Failing);
    hide(gm->reviveButton);
    co_await sky::WaitSeconds{3.0f};  // the car keeps moving under physics meanwhile
    while (gm.alive() && gm->menuUp()) co_await sky::NextFrame{};
    if (!gm.alive()) co_return;

    show(gm->adsLoadingScreen);
    co_await sky::WaitSeconds{0.5f};

    ads::ShowBottomLeftLargeBanner();
    ads::LevelFail();
    co_await sky::WaitSeconds{1.0f};
    if (!gm.alive()) co_return;

    failRoutine_ = 0;
    hide(gm->adsLoadingScreen);
    show(gm->levelFailedPanel);
    if (auto* panel = gm->levelFailedComponent()) panel->showBalance(wallet().balance());
    sky::AudioListener::setGlobalVolume(0.0f);
    holdBody(gm->carBody(), true);
    carHeldByRun_ = true;
    gm->randomCrossPromoAdsOnLevelFailed();
}

// Reset and revive --------------------------------------------------------------------------------

void RunSequences::resetPosition() { resetRoutine_ = startRoutine(resetPosCo()); }

sky::Routine RunSequences::resetPosCo() {
    sky::Ref<GameManager> gm = manager();
    if (!gm.alive()) co_return;
    stopCarStunt();  // put back at the checkpoint, not dragged on along the stunt
    if (gm->carClone.alive() && gm->checkPointPositionSaver.alive()) {
        copyPose(*gm->carClone, *gm->checkPointPositionSaver);
        run::putAtCheckpoint();
    }
    holdBody(gm->carBody(), true);
    clearVelocities(gm->carBody());  // put back standing still
    co_await sky::WaitSeconds{0.1f};
    if (!gm.alive() || gm->menuUp() || carHeldByRun_) co_return;  // a menu or the finish holds the car now
    holdBody(gm->carBody(), false);
    clearVelocities(gm->carBody());
}

void RunSequences::resetPositionAfterVideoAd() {
    auto* gm = manager();
    if (!gm) return;
    stopCarStunt();
    carHeldByRun_ = false;
    if (gm->carClone.alive() && gm->checkPointPositionSaver.alive()) {
        copyPose(*gm->carClone, *gm->checkPointPositionSaver);
        run::putAtCheckpoint();
    }
    holdBody(gm->carBody(), false);
    clearVelocities(gm->carBody());
    hide(gm->levelFailedPanel);
    show(gm->reviveButton);
    sky::AudioListener::setGlobalVolume(sky::engine().prefs().getFloat(keys::Volume));
    ads::HideBottomLeftLargeBanner();
    gm->isGameOver = false;  // a later death plane fails the level again
    run::release(RunHold::Failing);
}

// The end of a run --------------------------------------------------------------------------------

// The car's stunt ends where the car stands: its tweens stop with no event, the spin stops, the effect
// goes and the controller is the player's again.
void RunSequences::stopCarStunt() {
    auto* gm = manager();
    auto* car = gm ? gm->carClone.get() : nullptr;
    if (!car) return;
    if (auto* tween = car->getComponent<sky::TweenComponent>()) {
        tween->stop();
        tween->setPaused(false);
    }
    if (auto* handler = car->getComponent<CarCollisionController>()) handler->restoreControl();
    if (auto* body = car->child(0))
        if (auto* effect = body->child(1)) effect->setActive(false);
}

void RunSequences::endRun() {
    for (sky::RoutineId* id : {&completeRoutine_, &failRoutine_, &resetRoutine_}) {
        if (*id) stopRoutine(*id);
        *id = 0;
    }
    stopCarStunt();
    auto* gm = manager();
    if (gm && gm->levelCompleteStarted) {  // the celebration of the finished run goes back to the track view
        stopSound(gm->yaySound);
        stopSound(gm->clappingSound);
        gm->ChangeAnimationToNormal();
        gm->StopFountains();
        show(gm->levelCompleteCube);
        hide(gm->levelCompleteCamera);
        show(gm->rigCamera);
        show(gm->rigControls);
    }
    if (gm) hide(gm->adsLoadingScreen);
    carHeldByRun_ = false;
}

// The car held by menus ---------------------------------------------------------------------------

void RunSequences::holdCar() {
    auto* gm = manager();
    if (!gm) return;
    holdBody(gm->carBody(), true);
    if (auto* car = gm->carClone.get())
        if (auto* tween = car->getComponent<sky::TweenComponent>()) tween->setPaused(true);
}

// A stunt goes on under its tweens (still kinematic), the finish and the failed panel keep holding the
// car, otherwise physics moves it again.
void RunSequences::releaseCar() {
    auto* gm = manager();
    if (!gm || gm->menuUp()) return;  // the other menu is still up
    auto* car = gm->carClone.get();
    auto* tween = car ? car->getComponent<sky::TweenComponent>() : nullptr;
    if (tween) tween->setPaused(false);
    if (carHeldByRun_ || (tween && tween->isPlaying())) return;
    holdBody(gm->carBody(), false);
}

void RunSequences::reflect(sky::ClassBuilder<RunSequences>& b) {
    b.op("levelCompleteFunction", &RunSequences::levelCompleteFunction)
        .op("levelComplete", &RunSequences::levelComplete)
        .op("GameOver", &RunSequences::GameOver)
        .op("levelFailed", &RunSequences::levelFailed)
        .op("resetPosition", &RunSequences::resetPosition)
        .op("resetPosCo", &RunSequences::resetPosCo)
        .op("resetPositionAfterVideoAd", &RunSequences::resetPositionAfterVideoAd)
        .op("endRun", &RunSequences::endRun);
}

}  // namespace game
