// On-screen driving controls. Button controllers and the steering wheel sit on interface objects and
// receive pointer events from the interface router; the touch-control component on the canvas has one
// slot per control and feeds the bound controls into the input state's named driving controls (every
// fixed step, before the driving-input module hands them to the car, and every frame). Controls on hidden
// layouts feed nothing.
#pragma once

#include "engine/core/component.h"
#include "engine/io/fields.h"
#include "engine/ui/pointer_target.h"

namespace sky {

template <class T> class ClassBuilder;

class ButtonController : public Component, public PointerTarget {
public:
    bool pressing() const { return pressing_; }
    float input() const { return value_; }  // 0..1 (gradual gas ramps up while held)
    #define BUTTON_CONTROLLER_FIELDS(F)                    \
        F(float, rampSeconds, 0.0f) /* 0 = full at once */
    SKY_FIELDS(BUTTON_CONTROLLER_FIELDS)

    void update() override;
    void onDisable() override;
    void onPointerDown(const PointerEvent& e) override;
    void onPointerUp(const PointerEvent& e) override;
    static void reflect(ClassBuilder<ButtonController>& b);

private:
    bool pressing_ = false;
    float value_ = 0;
};

class SteeringWheelController : public Component, public PointerTarget {
public:
    #define STEERING_WHEEL_CONTROLLER_FIELDS(F)                                              \
        F(float, maximumSteeringAngle, 270.0f) /* degrees of wheel rotation for full lock */ \
        F(float, resetSpeed, 400.0f) /* degrees per second back to centre */
    SKY_FIELDS(STEERING_WHEEL_CONTROLLER_FIELDS)
    float input() const;                  // -1 (left) .. 1 (right)
    float angle() const { return angle_; }
    bool pressing() const { return pressing_; }

    void update() override;
    void onDisable() override;
    void onPointerDown(const PointerEvent& e) override;
    void onPointerDrag(const PointerEvent& e) override;
    void onPointerUp(const PointerEvent& e) override;
    static void reflect(ClassBuilder<SteeringWheelController>& b);

private:
    bool pressing_ = false;
    float angle_ = 0;
    float lastPointerAngle_ = 0;
};

class TouchControls : public Component {
public:
    #define TOUCH_CONTROLS_FIELDS(F)                   \
        F(Ref<ButtonController>, gasButton)            \
        F(Ref<ButtonController>, gradualGasButton)     \
        F(Ref<ButtonController>, brakeButton)          \
        F(Ref<ButtonController>, leftButton)           \
        F(Ref<ButtonController>, rightButton)          \
        F(Ref<ButtonController>, handbrakeButton)      \
        F(Ref<ButtonController>, nitroButton)          \
        F(Ref<SteeringWheelController>, steeringWheel)
    SKY_FIELDS(TOUCH_CONTROLS_FIELDS)

    void update() override;  // feeds the bound controls into Input::feedControl
    void fixedUpdate() override;
    // Feeds now: "gas" (gas or gradual gas), "brake", "left", "right", "handbrake", "nitro"; the steering
    // wheel turned left feeds "left", right feeds "right".
    void feed();
    static void reflect(ClassBuilder<TouchControls>& b);
};

}  // namespace sky
