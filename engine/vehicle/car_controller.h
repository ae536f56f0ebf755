// The drivable car: Bullet's raycast vehicle with four wheels, engine torque with automatic gears and RPM,
// brake, handbrake, steering, nitro, and an engine sound driven from RPM. It reads nothing but the
// DriveInput its controllers feed it for each physics step: the player's (the driving-input module hands
// it the named driving controls of keyboard, touch, gamepad and scenario holds) and any other source that
// drives one car (the autopilot; a ghost, a test drive or a replay the same way). While enabled the
// strongest fed value of each control drives it; disabled, none does: it rolls on and brakes gently.
// Needs a RigidBody on the same object (mass around 1200) and a chassis collider above the wheels. The
// physics world runs it before every Bullet step, enabled or not; the nitro hook is called from there.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/io/fields.h"
#include "engine/physics/physics_world.h"

namespace sky {

template <class T> class ClassBuilder;
template <class T> class StructBuilder;
class NitroHook;
class RigidBody;
class AudioSource;

struct WheelDef {
    Vec3 position;        // wheel centre (object's local space) while the car stands still on flat ground
    bool front = false;   // steers
    bool powered = true;
    float radius = 0.38f;
    Ref<SceneObject> visual;  // optional wheel model that follows the wheel

    // Scene files: {"position": [x, y, z], "front": true, "powered": true, "radius": 0.38, "visual":
    // "/Car/WheelFL"}; a car's list of them must not be empty.
    static void reflect(StructBuilder<WheelDef>& b);
};

// Driving controls for one car from one of its controllers (the player's, the autopilot); 0..1 each.
struct DriveInput {
    float gas = 0, brake = 0, left = 0, right = 0, handbrake = 0, nitro = 0;
};

struct CarRig;

class CarController : public Component, public PhysicsStepListener {
public:
    CarController();
    ~CarController() override;

    // Tuning (scene or template). Forces in newtons, tuned for a body of about 1200 kg ------------------
    #define CAR_CONTROLLER_FIELDS(F)                                                                             \
        F(std::vector<WheelDef>, wheels)                                                                         \
        F(float, engineTorque, 8000.0f) /* drive force at the wheels in first gear; higher gears pull less */    \
        F(float, maxSpeed, 160.0f) /* km/h; nitro goes a fifth beyond */                                         \
        F(float, reverseSpeed, 35.0f) /* km/h */                                                                 \
        F(float, brakeForce, 2500.0f) /* per wheel */                                                            \
        F(float, handbrakeForce, 4000.0f) /* per rear wheel, which also lose grip (for drifts) */                \
        F(float, maxSteerAngle, 32.0f) /* degrees */                                                             \
        F(float, steeringSensitivity, 1.0f) /* how fast the wheels turn toward the input */                      \
        F(float, suspensionRest, 0.45f) /* metres of travel below the chassis */                                 \
        F(float, suspensionStiffness, 28.0f) /* per unit of mass: the car sits still at about g/(4*stiffness) */ \
        F(float, suspensionDamping, 3.0f)                                                                        \
        F(float, frictionSlip, 2.2f) /* tyre grip as a multiple of the load */                                   \
        F(float, rollInfluence, 0.15f) /* 0: no body roll from cornering, 1: full */                             \
        F(float, antiRoll, 9000.0f) /* newtons per unit of travel difference across an axle */                   \
        F(float, downforce, 4.0f) /* newtons per (m/s) of speed per 100 kg, on the ground */                     \
        F(float, airLeveling, 3.0f) /* rad/s: how fast the car turns level while airborne */                     \
        /* layers the wheels stand on (a track's rails are left out: no wheel stands on a rail top) */           \
        F(int, wheelLayerMask, ~0)                                                                               \
        /* Nitro */                                                                                              \
        F(bool, useNitro, true)                                                                                  \
        F(float, nitroCapacity, 100.0f)                                                                          \
        F(float, nitroDrain, 35.0f) /* per second while applied */                                               \
        F(float, nitroRefill, 8.0f) /* per second otherwise */                                                   \
        F(float, nitroForce, 9000.0f)                                                                            \
        /* a component implementing NitroHook; looked up by tag "NOSEffect" when unset */                        \
        F(Ref<Component>, nitroEffect)                                                                           \
        /* Engine sound (written by the game's sound profile) */                                                 \
        F(AudioClipRef, engineClip)                                                                              \
        F(float, idleEngineVolume, 0.85f)                                                                        \
        F(float, minEnginePitch, 0.75f)                                                                          \
        F(float, maxEnginePitch, 1.75f)                                                                          \
        F(float, minEngineVolume, 0.05f)                                                                         \
        F(float, maxEngineVolume, 0.85f)
    SKY_FIELDS(CAR_CONTROLLER_FIELDS)

    // State --------------------------------------------------------------------------------------------
    float speedKmh() const;
    float forwardSpeed() const;      // m/s along the car's forward axis (negative reversing)
    float rpm() const;
    int gear() const;                // 0 first; -1 reverse
    float steering() const;          // current steer angle of the front wheels, degrees (positive right)
    float nitroLeft() const { return nitro_; }
    bool nitroApplied() const { return nitroOn_; }
    bool wheelOnGround(size_t i) const;
    int wheelsOnGround() const;
    float engineVolume() const;      // what the engine sound was last set to
    float enginePitch() const;

    void setMaxSteerAngle(float deg) { maxSteerAngle = deg; }
    void setSteeringSensitivity(float s) { steeringSensitivity = s; }
    // A controller's input for the next physics step; several may feed (the strongest value per control
    // wins) and it is used up by that step, so a controller feeds every fixed step it drives.
    void feed(const DriveInput& in);
    // What the last physics step drove with (all controllers together); zero while disabled.
    const DriveInput& lastInput() const;

    void awake() override;
    std::string validate() const override;
    void onDestroy() override;
    void prePhysicsStep(PhysicsWorld& world, float dt) override;
    void postPhysicsStep(PhysicsWorld& world, float dt) override;
    static void reflect(ClassBuilder<CarController>& b);

    // Internal: the Bullet vehicle while the car is in a world (btRaycastVehicle*), for the benchmark.
    void* nativeVehicle() const;

protected:
    float nitro_ = 100.0f;
    bool nitroOn_ = false;

private:
    void drive(float dt, bool held);
    void updateSound();
    void callNitroHook();
    NitroHook* findNitroHook();
    std::unique_ptr<CarRig> rig_;
};

}  // namespace sky
