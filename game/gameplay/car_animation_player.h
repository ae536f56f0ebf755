// carAnimationPlayer: a stunt trigger. Each entry of the player's car runs a routine on this component:
// next frame, the car's stunt effect (child 1 under child 0) shows, every tween `id` in the scene plays
// and the car spins (CarCollisionController::startRotation) for 1.8 s. The trigger stays armed; runs that
// overlap each end on their own, and the first to end stops the spin. Main thread only.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/io/fields.h"

namespace sky {
template <class T> class ClassBuilder;
}

namespace game {

class carAnimationPlayer : public sky::Component {
public:
    #define CAR_ANIMATION_PLAYER_FIELDS(F)                     \
        F(std::string, id) /* tween identifier of the stunt */
    SKY_FIELDS(CAR_ANIMATION_PLAYER_FIELDS)

    void onTriggerEnter(sky::SceneObject& other) override;
    // The animated car model (GameManager::CarToPlay["BusToPlay"]) plays its own tweens `id`, next frame.
    sky::Routine playCarAnimation();

    static void reflect(sky::ClassBuilder<carAnimationPlayer>& b);

    static constexpr float kSpinSeconds = 1.8f;

private:
    sky::Routine stunt(sky::Ref<sky::SceneObject> car);
};

}  // namespace game
