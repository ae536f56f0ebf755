// CarCollisionController: the trigger handler on every drivable car (on the object with the car's
// physics body). It turns trigger entries (coins, finish, water, death planes, bombs, checkpoints,
// stunt triggers) into calls on GameManager::instance, and carries the car's stunt spin. The first live
// handler registers in `instance` at creation. Control after a stunt trigger comes back through
// `restoreControl`, which the stunt's last tween calls from its onComplete event, e.g.
//   {"target": "tag:Player:CarCollisionController", "call": "restoreControl"}. Main thread only.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/io/fields.h"
#include "engine/io/template.h"
#include "game/state/tags.h"

namespace sky {
template <class T> class ClassBuilder;
}

namespace game {

class CarCollisionController : public sky::Component {
public:
    static sky::Ref<CarCollisionController> instance;

    #define CAR_COLLISION_CONTROLLER_FIELDS(F)                                            \
        F(bool, isCollided, false)                                                        \
        F(bool, startRotation, false) /* while true the car spins every frame */          \
        F(float, rotateSpeed, 0.0f) /* degrees per second about the car's own z axis */   \
        F(sky::Ref<sky::SceneObject>, Pos) /* new parent of each checkpoint effect */     \
        F(sky::Ref<sky::SceneObject>, Pos2) /* where each checkpoint effect is created */ \
        F(sky::TemplateRef, CheckPOint) /* the checkpoint effect */
    SKY_FIELDS(CAR_COLLISION_CONTROLLER_FIELDS)

    void awake() override;
    void update() override;
    void onTriggerEnter(sky::SceneObject& other) override;

    // Freezes the car (fake model in its place) on the next frame and plays every tween `id`.
    sky::Routine playCarAnimation(std::string id);
    // Gives the player the car back after a stunt: controller enabled again, spin off.
    void restoreControl();

    static void reflect(sky::ClassBuilder<CarCollisionController>& b);

private:
    void spawnCheckpointEffect();
};

}  // namespace game
