// A clickable button: hit-tested by the engine's interface router (mouse, finger, or the scenario runner's
// `click`), tints its image while pressed and runs its click bindings on release inside its rect.
#pragma once

#include "engine/core/component.h"
#include "engine/io/binding.h"

namespace sky {

template <class T> class ClassBuilder;

class Button : public Component {
public:
    bool interactable = true;
    Event onClick;
    Color pressedTint{0.8f, 0.8f, 0.8f, 1};

    // Runs onClick as a click would (used by the router once a press is released over the button).
    void click();
    bool pressed() const { return pressed_; }
    void setPressed(bool p) { pressed_ = p; }

    static void reflect(ClassBuilder<Button>& b);

private:
    bool pressed_ = false;
};

}  // namespace sky
