// The drivable car: Bullet's raycast vehicle with four wheels, engine torque with automatic gears and RPM,
// brake, handbrake, steering, nitro, and an engine sound driven from RPM. Reads the named driving controls
// of the input state (keyboard, touch, gamepad, autopilot) while enabled; disabled, player input no longer
// drives the car. Needs a RigidBody on the same object.
#pragma once

#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace sky {

template <class T> class ClassBuilder;
class NitroHook;

struct WheelSpec {
    Vec3 position;        // local attach point on the chassis
    bool front = false;   // steers
    bool powered = true;
    float radius = 0.38f;
    Ref<SceneObject> visual;  // optional wheel model that follows the wheel
};

class CarController : public Component {
public:
    // Tuning (scene or template) -------------------------------------------------------------------
    std::vector<WheelSpec> wheels;
    float engineTorque = 2400.0f;    // N at the wheels in first gear scale
    float maxSpeed = 160.0f;         // km/h
    float brakeForce = 90.0f;
    float handbrakeForce = 150.0f;
    float maxSteerAngle = 32.0f;     // degrees
    float steeringSensitivity = 1.0f;
    float suspensionRest = 0.45f;
    float suspensionStiffness = 28.0f;
    float suspensionDamping = 3.0f;
    float frictionSlip = 2.2f;
    float downforce = 4.0f;          // per (m/s) of speed
    float airLeveling = 3.0f;
    // Nitro
    bool useNitro = true;
    float nitroCapacity = 100.0f;
    float nitroDrain = 35.0f;        // per second while applied
    float nitroRefill = 8.0f;        // per second otherwise
    float nitroForce = 9000.0f;
    Ref<Component> nitroEffect;      // a component implementing NitroHook; looked up by tag "NOSEffect" when unset
    // Engine sound (written by the game's sound profile)
    AudioClipRef engineClip;
    float idleEngineVolume = 0.85f;
    float minEnginePitch = 0.75f;
    float maxEnginePitch = 1.75f;
    float minEngineVolume = 0.05f;
    float maxEngineVolume = 0.85f;

    // State --------------------------------------------------------------------------------------------
    float speedKmh() const;
    float rpm() const;
    int gear() const;
    float nitroLeft() const { return nitro_; }
    bool nitroApplied() const { return nitroOn_; }
    bool wheelOnGround(size_t i) const;

    void setMaxSteerAngle(float deg) { maxSteerAngle = deg; }
    void setSteeringSensitivity(float s) { steeringSensitivity = s; }

    static void reflect(ClassBuilder<CarController>& b);

protected:
    float nitro_ = 100.0f;
    bool nitroOn_ = false;
};

}  // namespace sky
