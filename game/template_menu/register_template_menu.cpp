/*
 * Adds eight components to the engine's shared registry, each under a string equal to its class
 * name. It ties only names to types; fields and operations are described by the components' own
 * reflect functions, as in MainMenu and PauseMen.
 */
#include "game/template_menu/register_template_menu.h"

#include "engine/io/registry.h"
#include "game/template_menu/input_system.h"
#include "game/template_menu/level_loader.h"
#include "game/template_menu/level_manager.h"
#include "game/template_menu/level_select.h"
#include "game/template_menu/main_menu.h"
#include "game/template_menu/main_utility.h"
#include "game/template_menu/menu_camera.h"
#include "game/template_menu/pause_men.h"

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
