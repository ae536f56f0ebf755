/*
 * Adds each menu component type to the reflection registry under a text equal to its class name. A
 * new component needs its header and an add line here; renaming a class does not change the text
 * it is registered under.
 */
#include "game/menu/register_menu.h"

#include "engine/io/registry.h"
#include "game/menu/level_selection_manager.h"
#include "game/menu/level_selection_manager_tracks.h"
#include "game/menu/loading.h"
#include "game/menu/main_menu_manager.h"
#include "game/menu/mode_selection_manager.h"
#include "game/menu/scene_switch_manager.h"
#include "game/menu/turntable_car.h"

namespace game {

void registerMenuComponents() {
    auto& r = sky::Registry::get();
    r.add<mainMenuManager>("mainMenuManager");
    r.add<sceneSwitchManager>("sceneSwitchManager");
    r.add<modeSelectionManager>("modeSelectionManager");
    r.add<levelSelectionManager>("levelSelectionManager");
    r.add<MyTracksPanel>("MyTracksPanel");
    r.add<loading>("loading");
    r.add<turntableCar>("turntableCar");
}

}  // namespace game
