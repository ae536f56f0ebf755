/*
 * Serves the menu's two button operations: one turns a scene name into a build index and loads
 * that scene, the other quits.
 */
#include "game/template_menu/main_menu.h"

#include "engine/core/engine.h"
#include "engine/io/field_types.h"
#include "engine/io/registry.h"
#include "game/template_menu/template_support.h"

namespace game {

void MainMenu::LoadLevel(const std::string& name) {
    const int index = templ::sceneIndex(name, "MainMenu.LoadLevel");
    if (index < 0) return;
    // Comes after the index check, so a bad name leaves no loading panel up.
    templ::setShown(Loading, true);
    sky::engine().scenes().loadScene(index);
}

void MainMenu::Exit() { sky::engine().platform().quit(); }

void MainMenu::reflect(sky::ClassBuilder<MainMenu>& b) {
    SKY_REFLECT_FIELDS(b, MAIN_MENU_FIELDS);
    b.op("LoadLevel", &MainMenu::LoadLevel)
        .op("Exit", &MainMenu::Exit);
}

}  // namespace game
