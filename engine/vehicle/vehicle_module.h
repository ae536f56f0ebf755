// Set-up of the vehicle package and its engine module "driving input", the player's controller of the
// car. At the start of every frame the player's bindings (engine/core/input_bindings.h: by default arrows
// or WASD, space handbrake, shift nitro; on the first game controller right trigger gas, left trigger
// brake, the d-pad steering, A handbrake, B nitro) and the controller's left stick, which always steers,
// feed the named driving controls of the input state, beside touch controls and scenario holds; the
// strongest source of each control wins. The steering keys ramp in and out (slower at speed) so a tap is a
// nudge, not full lock; the stick, touch controls and scenario holds stay analogue. Before every physics
// step (after every fixedUpdate) it hands those controls to the live car as that car's DriveInput, the way
// the autopilot feeds it: the car reads nothing else. The live car is the active object tagged "Player"
// with a CarController. It also serves the scenario runner's `autopilot on|off`: while on, whichever car
// is live (also one spawned later) gets an Autopilot on the path of the first object tagged
// "AutopilotPath"; the player's controls still feed it, so a touch of gas or steering still counts (the
// strongest value wins). Main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace sky {

class Autopilot;
class CarController;

class DrivingInput : public EngineModule {
public:
    const char* name() const override { return "driving input"; }
    void beginFrame() override;
    void fixedStep(float dt) override;  // runs ahead of the physics module's step

    // False with `error` set when turning it on in a scene without a path.
    bool setAutopilot(bool on, std::string& error);
    bool autopilotOn() const { return autopilot_; }
    // Where the steering keys have got to: -1 full left .. 1 full right.
    float keySteering() const { return keySteer_; }

    // Seconds the steering keys take from centre to full lock, at a standstill and from `kRampFullSpeed`
    // km/h up, and back to centre once let go.
    static constexpr float kRampInStill = 0.15f;
    static constexpr float kRampInFast = 1.2f;
    static constexpr float kRampFullSpeed = 60.0f;
    static constexpr float kRampOut = 0.2f;

private:
    void feedDevices(Input& in);
    void feedSteeringKeys(Input& in);
    void attachAutopilot();
    SceneObject* liveCar(Scene& s);  // the active object tagged "Player" with a CarController
    bool autopilot_ = false;
    float keySteer_ = 0;
    std::vector<Ref<Autopilot>> attached_;
    Ref<CarController> car_;
    bool missingReported_ = false;
    const Scene* lastScene_ = nullptr;  // compared only, never followed
};

// Registers CarController, VehicleCamera, ButtonController, SteeringWheelController, TouchControls and
// Autopilot (and the physics components they need). Idempotent.
void registerVehicleComponents();
// Registers the components, installs physics and the driving-input module (once) and the autopilot hook.
void installVehicle(Engine& engine);

}  // namespace sky
