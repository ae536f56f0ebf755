#include "engine/ui/button.h"

#include "engine/io/registry.h"

namespace sky {

void Button::click() { invokeAll(onClick); }

void Button::onPointerDown(const PointerEvent& e) {
    tracking_ = interactable;
    pressed_ = tracking_;
}

void Button::onPointerDrag(const PointerEvent& e) {
    // The pressed look follows the pointer in and out, as on phones.
    if (tracking_) pressed_ = e.inside && interactable;
}

void Button::onPointerUp(const PointerEvent& e) {
    bool fire = tracking_ && e.inside && interactable;
    tracking_ = false;
    pressed_ = false;
    if (fire) click();
}

void Button::reflect(ClassBuilder<Button>& b) {
    SKY_REFLECT_FIELDS(b, BUTTON_FIELDS);
    b.op("click", &Button::click)
        .op("setInteractable", &Button::setInteractable);
}

}  // namespace sky
