/*
 * Turns the stored settings into button visibility by matching them against a fixed table. Each
 * setting has two rows, one for 0 and one for 1, so at most one row per setting takes effect. The
 * table holds pointers to members rather than buttons, which lets one static copy serve every
 * SettingsToggles object.
 */
#include "game/state/settings_toggles.h"

#include <array>
#include <string_view>

#include "engine/core/log.h"
#include "engine/store/pref_store.h"
#include "game/state/keys.h"

namespace game {

void SettingsToggles::show(const sky::PrefStore& prefs) const {
    using Button = sky::Ref<sky::SceneObject> SettingsToggles::*;
    // Sound and Music count in opposite directions: Sound 1 is on, while Music 0 is on.
    struct Row {
        std::string_view key;
        int value;
        Button shown;
        Button hidden;
        const char* line;
    };
    // "SteeringPosition" 0 (left) shows ControlRight, the button that moves the controls to the right;
    // "Control" 0 (arrows) shows DriveSteering, the button that switches to the wheel.
    static const std::array<Row, 8> rows{{
        {keys::Sound, 1, &SettingsToggles::soundOn, &SettingsToggles::soundOff, "Sound is on"},
        {keys::Sound, 0, &SettingsToggles::soundOff, &SettingsToggles::soundOn, "Sound is off"},
        {keys::Music, 0, &SettingsToggles::musicOn, &SettingsToggles::musicOff, "Music is on"},
        {keys::Music, 1, &SettingsToggles::musicOff, &SettingsToggles::musicOn, "Music is off"},
        {keys::SteeringPosition, 0, &SettingsToggles::ControlRight, &SettingsToggles::ControlLeft,
         "Steering is on left side"},
        {keys::SteeringPosition, 1, &SettingsToggles::ControlLeft, &SettingsToggles::ControlRight,
         "Steering is on right side"},
        {keys::Control, 1, &SettingsToggles::DriveArrows, &SettingsToggles::DriveSteering, "Car Controlled By Steering"},
        {keys::Control, 0, &SettingsToggles::DriveSteering, &SettingsToggles::DriveArrows, "Car Controlled By Arrows"},
    }};
    // An empty or dead handle is passed over, so a panel may lack some of the buttons.
    auto setShown = [](const sky::Ref<sky::SceneObject>& button, bool shown) {
        if (auto* o = button.get(); o && o->alive()) o->setActive(shown);
    };
    for (const Row& row : rows) {
        // A stored value such as 2 matches neither row: both buttons keep their state and nothing
        // is logged.
        if (prefs.getInt(row.key) != row.value) continue;
        setShown(this->*row.shown, true);
        setShown(this->*row.hidden, false);
        sky::logInfo(row.line);
    }
}

}  // namespace game
