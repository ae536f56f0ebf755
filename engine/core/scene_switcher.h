// A component whose operations switch scenes, so buttons and events can load a scene of the build list
// (by index or by name) or quit the game through ordinary bindings. The switch happens at the end of the
// frame.
#pragma once

#include <string>

#include "engine/core/component.h"

namespace sky {

template <class T> class ClassBuilder;

class SceneSwitcher : public Component {
public:
    void loadScene(int buildIndex);
    void loadSceneNamed(const std::string& name);
    void reloadScene();
    void quitGame();

    static void reflect(ClassBuilder<SceneSwitcher>& b);
};

}  // namespace sky
