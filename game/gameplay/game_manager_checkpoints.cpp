// GameManager: saving the car's place at a checkpoint, the reset and revive operations (forwarded to
// RunSequences), the under-water effect and the freeze that swaps the car for its fake model. See
// game_manager.h.
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/rigid_body.h"
#include "engine/store/pref_store.h"
#include "game/gameplay/ads_calls.h"
#include "game/gameplay/run_events.h"
#include "game/gameplay/game_manager.h"
#include "game/gameplay/run_sequences.h"
#include "game/common/scene_helpers.h"
#include "game/state/keys.h"

namespace game {

namespace {
constexpr size_t kUnderWaterChild = 2;  // the car template's third child holds the under-water effect
}

void GameManager::checkPointReached() { startRoutine(checkPointCo()); }

sky::Routine GameManager::checkPointCo() {
    if (carClone.alive() && checkPointPositionSaver.alive()) {
        copyPose(*checkPointPositionSaver, *carClone);
        run::checkpointSaved();
    }
    playSound(checkPointReachedSound);
    show(checkPointSavedPanel);
    co_await sky::WaitSeconds{1.0f};
    hide(checkPointSavedPanel);
}

void GameManager::resetPosition() { if (auto* s = sequences()) s->resetPosition(); }
sky::Routine GameManager::resetPosCo() { auto* s = sequences(); return s ? s->resetPosCo() : sky::Routine{}; }
void GameManager::resetPositionAfterVideoAd() { if (auto* s = sequences()) s->resetPositionAfterVideoAd(); }

void GameManager::carUnderWater() {
    if (auto* car = carClone.get())
        if (auto* effect = car->child(kUnderWaterChild)) effect->setActive(true);
}

void GameManager::carOutOfWater() {
    if (auto* car = carClone.get())
        if (auto* effect = car->child(kUnderWaterChild)) effect->setActive(false);
}

void GameManager::freezeCar() {
    if (auto* car = carClone.get()) {
        car->setActive(false);
        holdBody(carBody(), true);
    }
    auto* fake = sky::checkedAt(fakeCars, carNumberToPlayPreference, "fakeCars");
    if (!fake || !fake->alive()) return;
    (*fake)->setActive(true);
    if (auto* car = carClone.get()) copyPose(**fake, *car);
}

}  // namespace game
