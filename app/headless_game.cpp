#include "app/headless_game.h"

#include "app/demo_components.h"
#include "app/game_app.h"
#include "app/run_objects.h"
#include "engine/io/registry.h"

namespace sky {

HeadlessGame::HeadlessGame(HeadlessGameDef def) {
    EngineConfig cfg;
    cfg.headless = true;
    cfg.seed = def.seed;
    engine = std::make_unique<Engine>(cfg, def.platform ? std::move(def.platform) : std::make_unique<TestPlatform>());
    registerCoreComponents();
    registerDemoComponents();
    registerModuleComponents();
    // Every step runs, so a caller always gets an engine and a host; the first failure stays in `error`.
    std::string err;
    auto note = [&](bool ok) {
        if (!ok && error.empty()) error = err.empty() ? "start-up failed" : err;
        err.clear();
    };
    note(engine->scenes().loadBuildList(engine->assets().pathOf("build.json"), err));
    AppOptions options;
    options.headless = true;
    host = std::make_unique<ModuleHost>(*engine, options);
    note(host->install(err));
    if (def.runWideObjects) note(createRunWideObjects(*engine, err));
}

HeadlessGame::~HeadlessGame() {
    // The engine's modules (the renderer among them) go before the window the host owns.
    engine.reset();
    host.reset();
}

}  // namespace sky
