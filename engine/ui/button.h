// A clickable button: hit-tested by the engine's interface router (mouse, finger, or the scenario runner's
// `click`), tints its image while pressed and runs its click bindings on release inside its rect. A
// non-interactable button ignores pointers and draws greyed. A button that appears (its object or its
// panel shown) within kSettleSeconds of a press on a button ignores presses until kSettleSeconds after
// it appeared (real time), so the second press of a double click never lands on the button that the
// first one put in its place.
#pragma once

#include "engine/core/component.h"
#include "engine/io/binding.h"
#include "engine/io/fields.h"
#include "engine/ui/pointer_target.h"

namespace sky {

template <class T> class ClassBuilder;

class Button : public Component, public PointerTarget {
public:
    #define BUTTON_FIELDS(F)                             \
        F(bool, interactable, true)                      \
        F(Event, onClick)                                \
        F(Color, pressedTint, {0.8f, 0.8f, 0.8f, 1})     \
        F(Color, disabledTint, {0.6f, 0.6f, 0.6f, 0.6f})
    SKY_FIELDS(BUTTON_FIELDS)

    static constexpr double kSettleSeconds = 0.3;

    // Runs onClick as a click would (used by the router once a press is released over the button).
    void click();
    bool pressed() const { return pressed_; }
    void setPressed(bool p) { pressed_ = p; }
    void setInteractable(bool on) { interactable = on; if (!on) pressed_ = false; }

    void onPointerDown(const PointerEvent& e) override;
    void onPointerDrag(const PointerEvent& e) override;
    void onPointerUp(const PointerEvent& e) override;
    bool usesDrag() const override { return false; }
    void onEnable() override;
    void onDisable() override { pressed_ = false; }
    // Shown just after a press: presses are ignored for a moment. `settleLeft` is what remains of it.
    bool settling() const { return settleLeft() > 0.0; }
    double settleLeft() const;

    static void reflect(ClassBuilder<Button>& b);

private:
    bool pressed_ = false;
    bool tracking_ = false;
    double settledAt_ = 0.0;  // unscaled time from which presses count
};

}  // namespace sky
