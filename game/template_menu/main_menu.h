// MainMenu: the template's minimal main menu: a button loads a scene by name (showing the loading panel
// first) and another quits. The scene owns the loading panel. Main thread only.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/io/fields.h"

namespace sky {
template <class T> class ClassBuilder;
}

namespace game {

class MainMenu : public sky::Component {
public:
    #define MAIN_MENU_FIELDS(F)                \
        F(sky::Ref<sky::SceneObject>, Loading)
    SKY_FIELDS(MAIN_MENU_FIELDS)

    // A name that is not in the build list logs one line and changes nothing.
    void LoadLevel(const std::string& name);
    void Exit();

    static void reflect(sky::ClassBuilder<MainMenu>& b);
};

}  // namespace game
