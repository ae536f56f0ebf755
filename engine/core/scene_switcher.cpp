/*
 * Exposes scene changes and quitting as named operations, each forwarded to the engine's scene
 * manager or platform.
 */
#include "engine/core/scene_switcher.h"

#include "engine/core/engine.h"
#include "engine/io/registry.h"

namespace sky {

void SceneSwitcher::loadScene(int buildIndex) { engine().scenes().loadScene(buildIndex); }

void SceneSwitcher::loadSceneNamed(const std::string& name) { engine().scenes().loadScene(name); }

void SceneSwitcher::reloadScene() {
    // A scene built from code may carry a negative build index; it has no entry to load again, so
    // nothing happens.
    if (Scene* s = engine().scenes().active(); s && s->buildIndex() >= 0) engine().scenes().loadScene(s->buildIndex());
}

void SceneSwitcher::quitGame() { engine().platform().quit(); }

void SceneSwitcher::reflect(ClassBuilder<SceneSwitcher>& b) {
    b.op("loadScene", &SceneSwitcher::loadScene)
        .op("loadSceneNamed", &SceneSwitcher::loadSceneNamed)
        .op("reloadScene", &SceneSwitcher::reloadScene)
        .op("quitGame", &SceneSwitcher::quitGame);
}

}  // namespace sky
