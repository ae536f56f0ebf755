/*
 * Plays stunts as timed routines. A trigger entry starts one that shows the car's effect, plays
 * tweens across the scene and switches the spin on, then undoes the effect and the spin after a
 * wait; the registered operation plays tweens on the chosen car model alone.
 */
#include "game/gameplay/car_animation_player.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/io/registry.h"
#include "engine/store/pref_store.h"
#include "engine/tween/tween.h"
#include "game/gameplay/car_collision_controller.h"
#include "game/gameplay/game_manager.h"
#include "game/state/keys.h"

namespace game {

namespace {

// The car's stunt effect object: the second child of its first child.
sky::SceneObject* stuntEffectOf(sky::SceneObject& car) {
    sky::SceneObject* first = car.child(0);
    return first ? first->child(1) : nullptr;
}

// Acts on the registered handler, not on the car that entered, and does nothing when none is live.
void setSpin(bool on) {
    if (auto* handler = CarCollisionController::instance.get()) handler->startRotation = on;
}

}  // namespace

void carAnimationPlayer::onTriggerEnter(sky::SceneObject& other) { startRoutine(stunt(&other)); }

sky::Routine carAnimationPlayer::stunt(sky::Ref<sky::SceneObject> car) {
    if (!car.alive() || !car->compareTag(tags::Player)) co_return;
    co_await sky::WaitSeconds{0.0f};
    // The car can be destroyed during the wait, so it is checked again before it is dereferenced.
    if (!car.alive()) co_return;
    sky::Ref<sky::SceneObject> effect = stuntEffectOf(*car);
    if (auto* e = effect.get()) e->setActive(true);
    sky::TweenComponent::playAllById(id);
    setSpin(true);
    co_await sky::WaitSeconds{kSpinSeconds};
    // With entries at 0 s and 1 s, the first routine stops the spin at 1.8 s, while the second
    // hides the effect again at 2.8 s.
    setSpin(false);
    if (auto* e = effect.get()) e->setActive(false);
}

sky::Routine carAnimationPlayer::playCarAnimation() {
    co_await sky::WaitSeconds{0.0f};
    auto* gm = GameManager::instance.get();
    if (!gm) {
        sky::logError("carAnimationPlayer: no live GameManager to take the animated car model from");
        co_return;
    }
    auto* model = sky::checkedAt(gm->CarToPlay, sky::engine().prefs().getInt(keys::BusToPlay), "CarToPlay");
    // The lookup may give no entry, or the entry's object may be gone; either ends the routine
    // quietly.
    if (!model || !model->alive()) co_return;
    if (auto* tween = (*model)->getComponent<sky::TweenComponent>()) tween->playById(id);
}

void carAnimationPlayer::reflect(sky::ClassBuilder<carAnimationPlayer>& b) {
    SKY_REFLECT_FIELDS(b, CAR_ANIMATION_PLAYER_FIELDS);
    b.op("playCarAnimation", &carAnimationPlayer::playCarAnimation);
}

}  // namespace game
