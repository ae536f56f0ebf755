// The stored settings of the settings panels (the menu's and the level's) and the switch that shows and
// writes one of them.
//
// A setting is one row of the table in setting_switch.cpp: its store key (game/state/keys.h), the line
// each value logs when the indicators are refreshed, and what writing it does at once (the sound setting
// sets the listener volume) or at every scene start (the follow camera's distance). `chooseSetting` is
// what every settings operation of the game forwards to (`setSoundPreference`, `setGhostPreference`, ...).
//
// SettingSwitch: a set of buttons on one spot, one per value of its setting (`values[i]` goes with
// `buttons[i]`); the button of the stored value is shown and the others hidden, and pressing one writes
// the next value of the list. A stored value the switch does not list leaves the buttons as they are.
// The scene tools write one per setting on each settings panel (scenelib.settings_panel). It refreshes
// whenever its object is shown; it owns nothing. Main thread only, like the store.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/io/fields.h"
#include "game/common/object_list.h"

namespace sky {
template <class T> class ClassBuilder;
class Scene;
}  // namespace sky

namespace game {

// Stores `value` under `key` and runs what the setting does when written. The indicators are not
// refreshed (the switch that was pressed refreshes its own buttons).
void chooseSetting(std::string_view key, int value);

// What the panels' `checkAllSettingsPreferenceAtStart` does: every SettingSwitch of `scene` shows its
// stored value, each setting logs the line of its stored value (table order), and the settings that act
// at a scene's start are applied to it.
void showSettings(sky::Scene* scene);

// Every SettingSwitch of `scene` for `key` shows the stored value.
void refreshSettingSwitches(sky::Scene* scene, std::string_view key);

// A setting whose effect lives in another folder (the level's ghost) hooks it here; nullptr unhooks.
void hookSetting(std::string_view key, void (*written)(int value));

class SettingSwitch : public sky::Component {
public:
    #define SETTING_SWITCH_FIELDS(F)                                        \
        F(std::string, key) /* a store key of the settings table */         \
        F(std::vector<int>, values) /* the value each button stands for */  \
        F(ObjectList, buttons) /* shown while its value is stored */
    SKY_FIELDS(SETTING_SWITCH_FIELDS)

    void choose(int value);   // chooseSetting, then refresh
    void refresh();

    void onEnable() override;
    std::string validate() const override;
    static void reflect(sky::ClassBuilder<SettingSwitch>& b);
};

// Registers the components every scene may hold: the stored-state ones (game/state) and SettingSwitch.
// The one place they are registered; the app calls it once beside the folders' own registrations.
void registerCommonComponents();

}  // namespace game
