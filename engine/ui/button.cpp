#include "engine/ui/button.h"

#include "engine/core/engine.h"
#include "engine/io/registry.h"

namespace sky {

void Button::click() { invokeAll(onClick); }

namespace {
// The last press on any button of the running engine, in its real time.
const Engine* pressEngine = nullptr;
double pressAt = 0.0;

bool pressedJustNow(double now) {
    return pressEngine == &engine() && now >= pressAt && now - pressAt < Button::kSettleSeconds;
}
}  // namespace

// Real time, so a panel shown while the game's time stands (pause) settles all the same.
void Button::onEnable() {
    const double now = engine().time().unscaledTime;
    settledAt_ = pressedJustNow(now) ? now + kSettleSeconds : 0.0;
}

double Button::settleLeft() const { return settledAt_ - engine().time().unscaledTime; }

void Button::onPointerDown(const PointerEvent& e) {
    pressEngine = &engine();
    pressAt = engine().time().unscaledTime;
    tracking_ = interactable && !settling();
    pressed_ = tracking_;
}

void Button::onPointerDrag(const PointerEvent& e) {
    // The pressed look follows the pointer in and out, as on phones.
    if (tracking_) pressed_ = e.inside && interactable;
}

void Button::onPointerUp(const PointerEvent& e) {
    bool fire = tracking_ && e.inside && interactable;
    // Both flags drop before the bindings run, so they see the button already released.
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
