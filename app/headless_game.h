// The whole game headless, built the way `skyway --headless` builds it: every component class
// registered, the real build list, the engine modules of this build installed and (unless the def says
// otherwise) the run-wide objects made. For tests and benchmarks that drive the real game from C++.
// The object owns the engine and the module host; destroy it before making another.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/modules.h"
#include "engine/core/engine.h"
#include "engine/core/platform.h"

namespace sky {

struct HeadlessGameDef {
    uint64_t seed = 1;
    bool runWideObjects = true;          // the ad placement service, as in a real run
    std::unique_ptr<Platform> platform;  // null: the test double
};

struct HeadlessGame {
    std::unique_ptr<Engine> engine;
    std::unique_ptr<ModuleHost> host;
    std::string error;  // what failed while starting; empty when all went well

    explicit HeadlessGame(HeadlessGameDef def = {});
    ~HeadlessGame();
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;
};

}  // namespace sky
