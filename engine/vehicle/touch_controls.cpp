/*
 * Pointer events only change the state a widget holds; its update() then ramps or recentres that
 * state over unscaled frame time, and TouchControls reads the result whenever it feeds. Disabling
 * a widget clears its press and value, so it comes back released and centred.
 */
#include "engine/vehicle/touch_controls.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/io/registry.h"

namespace sky {

// Button ---------------------------------------------------------------------------------------------

void ButtonController::update() {
    if (!pressing_) {
        value_ = 0;
        return;
    }
    float dt = engine().time().unscaledDeltaTime;
    // With rampSeconds 0.5, a 0.02 s frame adds 0.04, so full takes 25 frames; zero or less skips
    // the division.
    value_ = rampSeconds > 0 ? std::min(1.0f, value_ + dt / rampSeconds) : 1.0f;
}

void ButtonController::onDisable() {
    pressing_ = false;
    value_ = 0;
}

void ButtonController::onPointerDown(const PointerEvent&) {
    pressing_ = true;
    if (rampSeconds <= 0) value_ = 1;  // full at once, even for a fixed step before the next update
}

void ButtonController::onPointerUp(const PointerEvent&) {
    pressing_ = false;
    value_ = 0;
}

void ButtonController::reflect(ClassBuilder<ButtonController>& b) {
    SKY_REFLECT_FIELDS(b, BUTTON_CONTROLLER_FIELDS);
}

// Steering wheel -------------------------------------------------------------------------------------

namespace {
// Degrees clockwise from straight up, for a point relative to the wheel's centre (y down).
float pointerAngle(Vec2 local) { return std::atan2(local.x, -local.y) * kRad2Deg; }
}  // namespace

float SteeringWheelController::input() const {
    // 135 degrees of 270 gives 0.5; a maximum of zero or less gives no steering instead of a
    // division by zero.
    return maximumSteeringAngle > 0 ? clamp(angle_ / maximumSteeringAngle, -1.0f, 1.0f) : 0.0f;
}

void SteeringWheelController::update() {
    if (pressing_) return;
    float step = resetSpeed * engine().time().unscaledDeltaTime;
    // Within one step of centre it lands on exactly 0, otherwise it would swing back and forth
    // across it: with a step of 8, 20 goes to 12, 4, 0.
    angle_ = std::fabs(angle_) <= step ? 0.0f : angle_ - (angle_ > 0 ? step : -step);
}

void SteeringWheelController::onDisable() {
    pressing_ = false;
    angle_ = 0;
}

void SteeringWheelController::onPointerDown(const PointerEvent& e) {
    pressing_ = true;
    // Only the reference is taken and angle_ stays, so grabbing the wheel anywhere does not make
    // it jump.
    lastPointerAngle_ = pointerAngle(e.local);
}

void SteeringWheelController::onPointerDrag(const PointerEvent& e) {
    if (!pressing_) return;
    float a = pointerAngle(e.local);
    // The pointer angle flips between 180 and -180 straight down: from 170 to -170 the raw
    // difference is -340, which wraps to 20.
    float delta = a - lastPointerAngle_;
    while (delta > 180) delta -= 360;
    while (delta < -180) delta += 360;
    // Travel past the lock is dropped, so turning back responds at once.
    angle_ = clamp(angle_ + delta, -maximumSteeringAngle, maximumSteeringAngle);
    lastPointerAngle_ = a;
}

void SteeringWheelController::onPointerUp(const PointerEvent&) { pressing_ = false; }

void SteeringWheelController::reflect(ClassBuilder<SteeringWheelController>& b) {
    SKY_REFLECT_FIELDS(b, STEERING_WHEEL_CONTROLLER_FIELDS);
}

// Touch controls -------------------------------------------------------------------------------------

void TouchControls::feed() {
    Input& in = engine().input();
    auto value = [](const Ref<ButtonController>& b) {
        ButtonController* p = b.get();
        // An unbound slot or an inactive button counts as 0.
        return p && p->isActiveAndEnabled() ? p->input() : 0.0f;
    };
    in.feedControl("gas", std::max(value(gasButton), value(gradualGasButton)));
    in.feedControl("brake", value(brakeButton));
    in.feedControl("left", value(leftButton));
    in.feedControl("right", value(rightButton));
    in.feedControl("handbrake", value(handbrakeButton));
    in.feedControl("nitro", value(nitroButton));
    if (SteeringWheelController* w = steeringWheel.get(); w && w->isActiveAndEnabled()) {
        float s = w->input();
        if (s < 0) in.feedControl("left", -s);
        else if (s > 0) in.feedControl("right", s);
    }
}

void TouchControls::update() { feed(); }
// Feeding does not advance a ramp, so extra fixed steps in a frame leave its speed unchanged.
void TouchControls::fixedUpdate() { feed(); }

void TouchControls::reflect(ClassBuilder<TouchControls>& b) {
    SKY_REFLECT_FIELDS(b, TOUCH_CONTROLS_FIELDS);
}

}  // namespace sky
