#include "game/gameplay/driving_layout.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/io/registry.h"
#include "engine/store/pref_store.h"
#include "engine/vehicle/touch_controls.h"
#include "engine/vehicle/vehicle_settings.h"
#include "game/state/keys.h"

namespace game {

namespace {

// Gives null for a slot outside the list, a dead entry or one without a button. The caller stores
// that null, so an old binding does not survive in its place.
sky::ButtonController* buttonOn(ObjectList& list, size_t slot, const char* listName) {
    auto* entry = sky::checkedAt(list, static_cast<long long>(slot), listName);
    return entry && entry->alive() ? (*entry)->getComponent<sky::ButtonController>() : nullptr;
}

sky::SteeringWheelController* wheelOn(ObjectList& list, size_t slot, const char* listName) {
    auto* entry = sky::checkedAt(list, static_cast<long long>(slot), listName);
    return entry && entry->alive() ? (*entry)->getComponent<sky::SteeringWheelController>() : nullptr;
}

}  // namespace

void DrivingLayout::apply(const ObjectRef& canvas) {
    // Hidden before the preferences are checked, so a bad pair leaves no layout up.
    hide(arrowsLeft);
    hide(arrowsRight);
    hide(steeringLeft);
    hide(steeringRight);
    sky::PrefStore& prefs = sky::engine().prefs();
    const int side = prefs.getInt(keys::SteeringPosition);
    const int type = prefs.getInt(keys::Control);
    // Without this check the code below would take a side of 2 for left and a type of 2 for the
    // wheel.
    if ((side != 0 && side != 1) || (type != 0 && type != 1)) {
        sky::logError("GameManager: no driving layout for \"" + std::string(keys::SteeringPosition) + "\" " +
                      std::to_string(side) + " and \"" + std::string(keys::Control) + "\" " + std::to_string(type) +
                      "; both must be 0 or 1 (the settings panel writes them), so no layout is shown");
        return;
    }
    const bool right = side == 1;
    auto* touch = canvas.alive() ? canvas->getComponent<sky::TouchControls>() : nullptr;
    // Logged for a live canvas; with a dead or unset one the binding is skipped quietly.
    if (canvas.alive() && !touch)
        sky::logError("GameManager: the canvas has no TouchControls component; add one so the driving layout "
                      "can be bound");
    if (type == 0) {
        // Side 1 with type 0 shows arrowsRight and reads arrowsRightItems.
        show(right ? arrowsRight : arrowsLeft);
        sky::VehicleSettings::get().mobileControlType = sky::MobileControlType::TouchButtons;
        ObjectList& items = right ? arrowsRightItems : arrowsLeftItems;
        const char* name = right ? "arrowsRightItems" : "arrowsLeftItems";
        if (!touch) return;
        // The slot order is a contract with the scene's lists: swapping two entries that both have
        // buttons binds them to the wrong controls with no error.
        touch->gasButton = buttonOn(items, 0, name);
        touch->brakeButton = buttonOn(items, 1, name);
        touch->rightButton = buttonOn(items, 2, name);
        touch->leftButton = buttonOn(items, 3, name);
        touch->handbrakeButton = buttonOn(items, 4, name);
        // The arrow layouts leave the steeringWheel binding as it was.
        touch->gradualGasButton = buttonOn(items, 5, name);
    } else {
        show(right ? steeringRight : steeringLeft);
        sky::VehicleSettings::get().mobileControlType = sky::MobileControlType::SteeringWheel;
        ObjectList& items = right ? steeringRightItems : steeringLeftItems;
        const char* name = right ? "steeringRightItems" : "steeringLeftItems";
        if (!touch) return;
        // The wheel layouts leave the left and right slots as they were.
        touch->gasButton = buttonOn(items, 0, name);
        touch->brakeButton = buttonOn(items, 1, name);
        // One wheel stands where the arrow lists have two buttons, so the handbrake and gradual
        // gas sit one slot lower here, at 3 and 4.
        touch->steeringWheel = wheelOn(items, 2, name);
        touch->handbrakeButton = buttonOn(items, 3, name);
        touch->gradualGasButton = buttonOn(items, 4, name);
    }
}

void DrivingLayout::reflect(sky::ClassBuilder<DrivingLayout>& b) {
    SKY_REFLECT_FIELDS(b, DRIVING_LAYOUT_FIELDS);
}

}  // namespace game
