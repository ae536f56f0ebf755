// A clickable button: hit-tested by the engine's interface router (mouse, finger, or the scenario runner's
// `click`), tints its image while pressed and runs its click bindings on release inside its rect. A
// non-interactable button ignores pointers and draws greyed.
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

    // Runs onClick as a click would (used by the router once a press is released over the button).
    void click();
    bool pressed() const { return pressed_; }
    void setPressed(bool p) { pressed_ = p; }
    void setInteractable(bool on) { interactable = on; if (!on) pressed_ = false; }

    void onPointerDown(const PointerEvent& e) override;
    void onPointerDrag(const PointerEvent& e) override;
    void onPointerUp(const PointerEvent& e) override;
    bool usesDrag() const override { return false; }
    void onDisable() override { pressed_ = false; }

    static void reflect(ClassBuilder<Button>& b);

private:
    bool pressed_ = false;
    bool tracking_ = false;
};

}  // namespace sky
