/*
 * Feeds the player's devices into named driving controls once per frame, then samples those
 * controls before each physics step and hands them to the car. beginFrame feeds keys and pad and,
 * while the autopilot is on, keeps an Autopilot on the current car; fixedStep only reads the
 * controls, so it sees whatever has been fed by then. Both reach the car through liveCar, which
 * shares one cached reference between them. installVehicle registers the components, puts the
 * module ahead of physics and publishes the autopilot switch.
 */
#include "engine/vehicle/vehicle_module.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/input_bindings.h"
#include "engine/core/object.h"
#include "engine/io/registry.h"
#include "engine/path/path_follower.h"
#include "engine/physics/physics_module.h"
#include "engine/vehicle/autopilot.h"
#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/touch_controls.h"
#include "engine/vehicle/vehicle_camera.h"

namespace sky {

namespace {

constexpr const char* kNoPath = "no object tagged AutopilotPath with a WaypointPath in this scene";

// A tagged object without a WaypointPath is passed over, not treated as the end of the search;
// null means no usable path.
WaypointPath* findAutopilotPath(Scene& s) {
    for (SceneObject* o : s.findAllWithTag("AutopilotPath"))
        if (auto* p = o->getComponent<WaypointPath>()) return p;
    return nullptr;
}


// SDL game controller layout (see GamepadState): the left stick always steers, beside the bindings.
constexpr int kAxisLeftX = 0;
constexpr float kDeadZone = 0.15f;

// Rescales what lies past the dead zone so output starts at 0 instead of jumping: 0.575 gives
// 0.425 / 0.85 = 0.5. Negative input gives 0, which lets feedDevices split the stick into left and
// right by passing -x and x.
float beyondDeadZone(float v) { return v <= kDeadZone ? 0.0f : (v - kDeadZone) / (1.0f - kDeadZone); }

}  // namespace

SceneObject* DrivingInput::liveCar(Scene& s) {
    // The car found last time stays while it is still the scene's live, active "Player" car; the tag
    // search runs only when it is gone (a new scene, a respawn).
    if (CarController* c = car_.get()) {
        SceneObject& o = c->object();
        if (o.scene() == &s && o.compareTag("Player") && o.activeInHierarchy()) return &o;
    }
    car_.reset();
    for (SceneObject* o : s.findAllWithTag("Player"))
        if (auto* c = o->getComponent<CarController>()) {
            // fixedStep reads car_ after a successful search, so it must be set before the object
            // is returned.
            car_ = c;
            return o;
        }
    return nullptr;
}

void DrivingInput::feedDevices(Input& in) {
    const InputBindings& b = bindings(engine());
    // A trigger bound to gas or brake is analogue: its travel past the dead zone.
    auto bound = [&](Action a) {
        const int pad = b.pad(a);
        const bool trigger = pad == kPadLeftTrigger || pad == kPadRightTrigger;
        float v = b.value(in, a);
        return trigger && v < 1.0f ? beyondDeadZone(v) : v;
    };
    in.feedControl("gas", bound(Action::Gas));
    in.feedControl("brake", bound(Action::Brake));
    // Steering does not go through bound() because its keys are ramped over time.
    feedSteeringKeys(in);
    in.feedControl("handbrake", bound(Action::Handbrake));
    in.feedControl("nitro", bound(Action::Nitro));

    const GamepadState& pad = in.gamepad();
    if (!pad.connected) return;
    float x = pad.axes[kAxisLeftX];
    // At most one side is above zero: x = -0.575 feeds left 0.5 and right 0.
    in.feedControl("left", beyondDeadZone(-x));
    in.feedControl("right", beyondDeadZone(x));
}

void DrivingInput::feedSteeringKeys(Input& in) {
    const InputBindings& b = bindings(engine());
    // Left and right held together cancel out to 0, which centres the steering.
    float target = b.value(in, Action::Right) - b.value(in, Action::Left);
    // Game time: the ramp stands still while the game does (pause, the customization panel).
    float dt = engine().time().deltaTime;
    // Without a live car the speed stays 0 and the standstill ramp applies. Speed is taken without
    // its sign, so reversing slows the ramp too.
    float kmh = 0;
    if (Scene* s = engine().scenes().active())
        if (SceneObject* car = liveCar(*s)) kmh = std::fabs(car->getComponent<CarController>()->forwardSpeed()) * 3.6f;
    float fast = std::clamp(kmh / kRampFullSpeed, 0.0f, 1.0f);
    // Steering to the opposite side also counts as centring, so a reversal runs at the quick rate
    // until it crosses zero, then ramps in.
    bool centring = std::fabs(target) < std::fabs(keySteer_) || target * keySteer_ < 0;
    // At 30 km/h fast is 0.5, so full lock takes 0.15 + 1.05 * 0.5 = 0.675 seconds.
    float seconds = centring ? kRampOut : kRampInStill + (kRampInFast - kRampInStill) * fast;
    float step = dt / seconds;
    // Landing exactly on the target once it is within one step keeps the value from overshooting
    // and swinging around it.
    keySteer_ = std::fabs(target - keySteer_) <= step ? target : keySteer_ + (target > keySteer_ ? step : -step);
    in.feedControl("left", std::max(-keySteer_, 0.0f));
    in.feedControl("right", std::max(keySteer_, 0.0f));
}

void DrivingInput::beginFrame() {
    feedDevices(engine().input());
    if (autopilot_) attachAutopilot();
}

void DrivingInput::fixedStep(float) {
    // Every fixedUpdate has run (touch controls have fed) and the physics step comes next: the player's
    // controls as they stand now are this step's input of the live car.
    Scene* s = engine().scenes().active();
    // This call also refreshes car_, which is what makes the unchecked car_.get() below valid.
    if (!s || !liveCar(*s)) return;
    const Input& in = engine().input();
    DriveInput d;
    d.gas = in.control("gas");
    d.brake = in.control("brake");
    d.left = in.control("left");
    d.right = in.control("right");
    d.handbrake = in.control("handbrake");
    d.nitro = in.control("nitro");
    car_.get()->feed(d);
}

// Can run every frame: an Autopilot already on the car is reused. Only those added here enter
// attached_, so switching off leaves a car's own Autopilot in place.
void DrivingInput::attachAutopilot() {
    Scene* s = engine().scenes().active();
    if (!s) return;
    // A change of scene re-arms the missing-path message, which is otherwise logged once instead
    // of every frame.
    if (s != lastScene_) {
        lastScene_ = s;
        missingReported_ = false;
    }
    attached_.erase(std::remove_if(attached_.begin(), attached_.end(), [](auto& r) { return !r.alive(); }),
                    attached_.end());
    SceneObject* car = liveCar(*s);
    if (!car) return;
    Autopilot* ap = car->getComponent<Autopilot>();
    if (!ap) {
        ap = car->addComponent<Autopilot>();
        attached_.emplace_back(ap);
    }
    // A live path is kept; one that has died is looked up again, even on an Autopilot added
    // earlier.
    if (!ap->path.alive()) {
        if (WaypointPath* p = findAutopilotPath(*s)) ap->path = p;
        else if (!missingReported_) {
            missingReported_ = true;
            logError(std::string("autopilot: ") + kNoPath + "; the car is left to the player");
        }
    }
}

// The path is checked before the flag changes, so a failed switch-on leaves the previous state.
// Switching off always succeeds.
bool DrivingInput::setAutopilot(bool on, std::string& error) {
    if (on) {
        Scene* s = engine().scenes().active();
        if (!s || !findAutopilotPath(*s)) {
            error = kNoPath;
            return false;
        }
        autopilot_ = true;
        attachAutopilot();
        return true;
    }
    autopilot_ = false;
    for (auto& r : attached_)
        if (Autopilot* ap = r.get()) destroy(ap);
    attached_.clear();
    return true;
}

void registerVehicleComponents() {
    registerPhysicsComponents();
    Registry& r = Registry::get();
    r.add<CarController>("CarController");
    r.add<VehicleCamera>("VehicleCamera");
    r.add<ButtonController>("ButtonController");
    r.add<SteeringWheelController>("SteeringWheelController");
    r.add<TouchControls>("TouchControls");
    r.add<Autopilot>("Autopilot");
}

void installVehicle(Engine& engine) {
    registerVehicleComponents();
    // Physics goes in before the lookup of PhysicsModule below, which needs it as the position to
    // insert at.
    installPhysics(engine);
    DrivingInput* in = engine.module<DrivingInput>();
    if (!in) {
        auto m = std::make_unique<DrivingInput>();
        in = m.get();
        engine.addModule(std::move(m), engine.module<PhysicsModule>());  // feeds the car before each physics step
    }
    // The hook holds a plain pointer to the module, so it must not be called after the module is
    // gone. A repeated install reuses the module and just sets the hook again.
    engine.scenarioHooks().autopilot = [in](bool on, std::string& error) { return in->setAutopilot(on, error); };
}

}  // namespace sky
