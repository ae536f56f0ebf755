// The engine modules the game runs with (physics, audio, interface, renderer, window, ad networks, the
// game's scripts): registration of their component classes, installation into the engine, and the frame
// loop, which differs between the windowed and the headless build.
#pragma once

#include <memory>
#include <string>

#include "app/game_app.h"

namespace sky {

class Engine;

void registerModuleComponents();
const char* startSceneName();  // the scene `make run` opens when no --scene is given

class ModuleHost {
public:
    ModuleHost(Engine& engine, const AppOptions& options);
    ~ModuleHost();
    bool install(std::string& error);
    void step(float dt);           // one frame (renders and presents when windowed)
    int runLoop(int frames);       // until quit, or for `frames` frames when >= 0

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace sky
