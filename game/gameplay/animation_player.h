// animationPlayer: a one-shot track trigger. When the player's car enters it, the trigger object turns
// itself off and starts every object of `objectsToPlay`: tweens (play, then play next), and on objects
// active in the hierarchy also path followers, sounds and particles. Lives with the level copy.
// Main thread only.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/io/fields.h"

namespace sky {
template <class T> class ClassBuilder;
}

namespace game {

class animationPlayer : public sky::Component {
public:
    #define ANIMATION_PLAYER_FIELDS(F)                            \
        F(std::vector<sky::Ref<sky::SceneObject>>, objectsToPlay)
    SKY_FIELDS(ANIMATION_PLAYER_FIELDS)

    void onTriggerEnter(sky::SceneObject& other) override;
    void playAnimation();

    static void reflect(sky::ClassBuilder<animationPlayer>& b);
};

}  // namespace game
