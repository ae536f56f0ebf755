/*
 * Adds the eight template menu scripts to the same registry that registerMenuComponents fills.
 * Keeping them in a separate function lets a caller register either group alone, and the names in
 * the two groups do not overlap.
 */
#include "engine/io/registry.h"
#include "game/menu/input_system.h"
#include "game/menu/level_loader.h"
#include "game/menu/level_manager.h"
#include "game/menu/level_select.h"
#include "game/menu/main_menu.h"
#include "game/menu/main_utility.h"
#include "game/menu/menu_camera.h"
#include "game/menu/pause_men.h"
#include "game/menu/register_menu.h"

namespace game {

void registerTemplateMenuComponents() {
    auto& r = sky::Registry::get();
    r.add<InputSystem>("InputSystem");
    r.add<LevelLoader>("LevelLoader");
    r.add<LevelManager>("LevelManager");
    r.add<LevelSelect>("LevelSelect");
    r.add<MainMenu>("MainMenu");
    r.add<MainUtility>("MainUtility");
    r.add<MenuCamera>("MenuCamera");
    r.add<PauseMen>("PauseMen");
}

}  // namespace game
