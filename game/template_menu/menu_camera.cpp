/*
 * Turns its own object off at start by a case-sensitive substring test; with no active scene the
 * object stays on.
 */
#include "game/template_menu/menu_camera.h"

#include "engine/core/object.h"
#include "engine/io/registry.h"
#include "game/template_menu/template_support.h"

namespace game {

void MenuCamera::start() {
    if (templ::activeSceneName().find("Garage") != std::string::npos) object().setActive(false);
}

void MenuCamera::reflect(sky::ClassBuilder<MenuCamera>&) {}

}  // namespace game
