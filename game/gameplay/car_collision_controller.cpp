/*
 * Sorts what the car runs into by tag and passes it on to the GameManager, which keeps the score
 * and the state of the run. The spin is a flag that other code sets and update acts on each frame.
 * A stunt trigger switches the car's controller off here, and it stays off until something calls
 * restoreControl or enables it again.
 */
#include "game/gameplay/car_collision_controller.h"

#include "engine/physics/rigid_body.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/io/registry.h"
#include "engine/tween/tween.h"
#include "engine/vehicle/car_controller.h"
#include "game/gameplay/game_manager.h"
#include "game/gameplay/gamepad_rumble.h"
#include "game/common/scene_helpers.h"

namespace game {

sky::Ref<CarCollisionController> CarCollisionController::instance;

namespace {

// The text only words the error. Callers test for null, so without a manager its part of the
// action is dropped and the rest of the entry is still handled.
GameManager* controller(const char* what) {
    if (auto* gm = GameManager::instance.get()) return gm;
    sky::logError(std::string("CarCollisionController: no live GameManager for ") + what +
                  "; the gameplay scene needs one GameManager");
    return nullptr;
}

}  // namespace

void CarCollisionController::awake() {
    // The first handler keeps the place while it lives; once it is gone, the next one to awake
    // takes over.
    if (!instance.alive()) instance = this;
}

void CarCollisionController::update() {
    if (!startRotation) return;
    // Held by a menu: the car's stunt tweens wait, and so does the spin.
    if (auto* tween = object().getComponent<sky::TweenComponent>(); tween && tween->paused) return;
    // The x and y angles are the raw quaternion components read as degrees, so a car that is not level
    // also tumbles a little while it spins.
    const sky::Quat q = transform().rotation();
    // The z angle is a rate times the frame time: at 360 degrees per second, a frame of 0.02 s
    // turns the car 7.2 degrees.
    transform().rotate({q.x, q.y, rotateSpeed * sky::engine().time().deltaTime});
}

void CarCollisionController::onTriggerEnter(sky::SceneObject& other) {
    if (other.compareTag(tags::Coin)) {
        // Hidden before the manager is looked up, so the coin disappears even when there is no
        // manager to count it.
        other.setActive(false);
        if (auto* gm = controller("a coin")) gm->coinPickup();
    }
    if (other.compareTag(tags::DoubleCoin)) {
        other.setActive(false);
        if (auto* gm = controller("a double coin")) gm->doublecoinPickup();
    }
    if (other.compareTag(tags::TrippleCoin)) {
        other.setActive(false);
        if (auto* gm = controller("a tripple coin")) gm->trippleCoinPickup();
    }
    if (other.compareTag(tags::LevelComplete)) {
        // The finish object stays active, unlike coins and checkpoints, so a second entry calls
        // this again.
        if (auto* gm = controller("the finish")) gm->levelCompleteFunction();
    }
    if (other.compareTag(tags::Bomb)) {
        sky::logInfo("Triggered With Bomb");
    }
    if (other.compareTag(tags::UnderWater)) {
        sky::logInfo("Car Entered In Water");
        if (auto* gm = controller("water")) gm->carUnderWater();
    }
    if (other.compareTag(tags::Death)) {
        sky::logInfo("Car Triggered With Death Plane");
        // The speed is read before the manager is called, so the rumble matches the speed at
        // entry, whatever those calls do to the car.
        if (auto* body = object().getComponent<sky::RigidBody>()) rumbleImpact(Impact::DeathPlane, body->velocity().length());
        if (auto* gm = controller("a death plane")) {
            gm->carUnderWater();
            gm->GameOver();
        }
    }
    if (other.compareTag(tags::CheckPoint)) {
        sky::logInfo("Check Point Reached");
        other.setActive(false);
        if (auto* gm = controller("a checkpoint")) gm->checkPointReached();
        spawnCheckpointEffect();
    }
    if (other.compareTag(tags::CarAnimationPlayer)) {
        // Only a car with tweens loses its controller, since it is the stunt's last tween that
        // hands control back through restoreControl.
        if (object().getComponent<sky::TweenComponent>()) {
            if (auto* car = findOn<sky::CarController>(object())) car->setEnabled(false);
            // The object's name decides only whether this line is logged.
            if (other.name() == "Level 1 Animation Cube") sky::logInfo("Level 1 Car Animation");
        }
    }
}

// The template and the place are both required, but the parent is optional: without a live Pos the
// effect stays where it was created.
void CarCollisionController::spawnCheckpointEffect() {
    if (!CheckPOint || !Pos2.alive()) {
        sky::logError("CarCollisionController: set CheckPOint and Pos2 on the car template to show the "
                      "checkpoint effect");
        return;
    }
    const auto& at = Pos2->transform();
    sky::SceneObject* effect = sky::instantiate(*CheckPOint, at.position(), at.rotation());
    if (effect && Pos.alive()) effect->setParent(Pos.get(), true);
}

sky::Routine CarCollisionController::playCarAnimation(std::string id) {
    co_await sky::WaitSeconds{0.0f};
    // The freeze comes before the tweens start. Without a manager the error is logged and the
    // tweens play all the same.
    if (auto* gm = controller("playCarAnimation")) gm->freezeCar();
    sky::TweenComponent::playAllById(id);
}

void CarCollisionController::restoreControl() {
    // Also cuts short a spin that a carAnimationPlayer routine is still timing; that routine later
    // clears the flag again, which changes nothing unless a new spin has begun.
    startRotation = false;
    if (auto* car = findOn<sky::CarController>(object())) car->setEnabled(true);
}

void CarCollisionController::reflect(sky::ClassBuilder<CarCollisionController>& b) {
    SKY_REFLECT_FIELDS(b, CAR_COLLISION_CONTROLLER_FIELDS);
    // Registered by name so that event data, such as a tween's onComplete, can call them.
    b.op("playCarAnimation", &CarCollisionController::playCarAnimation)
        .op("restoreControl", &CarCollisionController::restoreControl);
}

}  // namespace game
