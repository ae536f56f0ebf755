// SettingsToggles: the four switches of a settings panel (sound, music, controls side, drive type), each
// a pair of buttons on one spot. `show` shows, for each stored setting, the button that switches it and
// hides the other, and logs what it shows. The menu's and the gameplay scene's controllers fill one from
// their documented fields whenever their panel opens; it keeps nothing. Main thread only, like the store.
#pragma once

#include "engine/core/handle.h"
#include "engine/core/object.h"

namespace sky {
class PrefStore;
}

namespace game {

struct SettingsToggles {
    sky::Ref<sky::SceneObject> soundOn, soundOff;
    sky::Ref<sky::SceneObject> musicOn, musicOff;
    sky::Ref<sky::SceneObject> ControlLeft, ControlRight;
    sky::Ref<sky::SceneObject> DriveSteering, DriveArrows;

    void show(const sky::PrefStore& prefs) const;
};

}  // namespace game
