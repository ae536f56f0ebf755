/*
 * Turns a car's entry into a trigger into one burst of playback: the entry handler checks the tag,
 * disarms the trigger and hands over to playAnimation, which walks the target list and starts the
 * components it finds on each object. playAnimation is also registered as an operation, and a call
 * by that route skips both the tag check and the disarming.
 */
#include "game/gameplay/animation_player.h"

#include "engine/anim/particle_system.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/io/registry.h"
#include "engine/path/path_follower.h"
#include "engine/tween/tween.h"
#include "game/gameplay/car_collision_controller.h"

namespace game {

void animationPlayer::onTriggerEnter(sky::SceneObject& other) {
    if (!other.compareTag(tags::Player)) return;
    object().setActive(false);  // fires once per level copy
    playAnimation();
}

void animationPlayer::playAnimation() {
    for (auto& ref : objectsToPlay) {
        // A reference whose object is gone is skipped, and the rest of the list still plays.
        sky::SceneObject* o = ref.get();
        if (!o) continue;
        // Tweens play even on an inactive object; the rest only on active ones.
        if (auto* tween = o->getComponent<sky::TweenComponent>()) {
            sky::logInfo("Triggered with Animation Player");
            tween->play();
            tween->playNext();
        }
        const bool active = o->activeInHierarchy();
        if (auto* follower = o->getComponent<sky::PathFollower>(); follower && active) follower->setEnabled(true);
        if (auto* sound = o->getComponent<sky::AudioSource>(); sound && active) sound->play();
        if (auto* particles = o->getComponent<sky::ParticleSystem>(); particles && active) particles->play();
    }
}

void animationPlayer::reflect(sky::ClassBuilder<animationPlayer>& b) {
    SKY_REFLECT_FIELDS(b, ANIMATION_PLAYER_FIELDS);
    b.op("playAnimation", &animationPlayer::playAnimation);
}

}  // namespace game
