#include "app/game_app.h"

#include <SDL.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "app/demo_components.h"
#include "app/modules.h"
#include "app/run_objects.h"
#include "app/scenario.h"
#include "app/stop_signal.h"
#include "engine/core/engine.h"
#include "engine/io/assets.h"
#include "engine/io/registry.h"
#include "engine/io/scene_file.h"
#include "engine/store/pref_store.h"
#include "engine/window/desktop_platform.h"
#ifdef __EMSCRIPTEN__
#include "engine/window/web_platform.h"
#endif

namespace sky {

namespace {

#ifdef __EMSCRIPTEN__
constexpr bool kWebBuild = true;
#else
constexpr bool kWebBuild = false;
#endif

std::string defaultAssets() {
    if (const char* env = std::getenv("SKY_ASSETS")) return env;
    // From the executable's own location: the installed layout first (bin/../share/skyway), then an
    // assets folder beside it, then the source tree the build came from (a build folder's run).
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return SKY_ASSETS_DIR;
    return findAssetsFolder(exe.string(),
                            {
#ifdef SKY_INSTALLED_ASSETS
                                SKY_INSTALLED_ASSETS,
#endif
                                "assets"},
                            SKY_ASSETS_DIR);
}

std::string defaultPrefsFile() {
    std::string dir = dataFolder();
    return dir.empty() ? "" : defaultPrefsPath(dir);
}

}  // namespace

std::string dataFolder() {
#ifdef __EMSCRIPTEN__
    return webDataFolder();  // the page's IndexedDB-backed folder
#else
    char* dir = SDL_GetPrefPath("SkywayStunts", "SkywayStunts");
    if (!dir) return "";
    std::string path = dir;
    SDL_free(dir);
    return path;
#endif
}

int startSceneIndex(Engine& e, const std::string& wanted, std::string& error) {
    auto& list = e.scenes().buildList();
    if (!wanted.empty()) {
        char* end = nullptr;
        long n = std::strtol(wanted.c_str(), &end, 10);
        if (end && *end == 0) {
            if (n < 0 || size_t(n) >= list.size()) {
                error = "no scene at build index " + wanted;
                return -1;
            }
            return int(n);
        }
        int i = e.scenes().buildIndexOf(wanted);
        if (i < 0) error = "no scene named '" + wanted + "' in the build list";
        return i;
    }
    int i = e.scenes().buildIndexOf(startSceneName());
    return i >= 0 ? i : 0;
}

// The scene a run starts in (startSceneIndex), loaded at once; false with `error` set.
bool loadStartScene(Engine& e, const std::string& wanted, std::string& error) {
    int index = startSceneIndex(e, wanted, error);
    return index >= 0 && e.scenes().loadSceneNow(index, error);
}

GameSession::GameSession() = default;

GameSession::~GameSession() {
    engine.reset();
    host.reset();
}

int startGame(const AppOptions& o, GameSession& session) {
    // SDL would turn SIGTERM and SIGINT into an SDL_QUIT event that a headless run never reads; the
    // frame loop reads our flag instead, in the window and headless alike.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    installStopSignals();
    EngineConfig cfg;
    cfg.headless = o.headless;
    cfg.developer = o.developer;
    cfg.seed = o.seed;
    cfg.assetsDir = o.assets.empty() ? defaultAssets() : o.assets;
    // A headless scenario never touches the player's own store unless --prefs names one; nor does one
    // in the browser's page.
    const bool testRun = !o.scenario.empty() && (o.headless || kWebBuild);
    if (!o.prefs.empty()) {
        cfg.prefsPath = o.prefs;
        cfg.prefsNamed = true;  // someone's file that is not a store is refused, never moved aside
    }
    else if (!testRun) cfg.prefsPath = defaultPrefsFile();

    std::unique_ptr<Platform> platform;
#ifdef __EMSCRIPTEN__
    if (!testRun) platform = std::make_unique<WebPlatform>();
#else
    if (!o.headless) platform = std::make_unique<DesktopPlatform>();
#endif
    // Headless runs use the test double: it records what the game asked of the system (the scenario
    // runner reads it) and opens nothing.
    if (!platform) platform = std::make_unique<TestPlatform>();

    std::unique_ptr<Engine>& engine = session.engine;
    try {
        engine = std::make_unique<Engine>(cfg, std::move(platform));
    } catch (const std::exception& ex) {
        std::fprintf(stderr, "skyway: %s\n", ex.what());
        return 2;
    }
    // The terminal gets warnings and errors (everything with --verbose); the game's own log file in the
    // data folder gets every line. Headless runs (tests, bots) leave the player's data folder alone.
    Log& log = engine->log();
    const std::vector<LogLine> startUp = log.lines();  // the store's lines, written while the log was quiet
    log.clear();
    log.setTerminalLevel(o.verbose ? LogLevel::Info : LogLevel::Warning);
    log.setEcho(true);  // the engine starts quiet (unit tests); the game talks to its terminal
    // The browser's console is the web build's log; its data folder holds the player's store only.
    if (!o.headless && !kWebBuild) {
        std::string dir = dataFolder(), err;
        // This run's own file: the last few runs are kept beside it, a second instance writes its own.
        if (!dir.empty() && !log.openRunFile(dir, "skyway", 4, err)) log.warn(err);
        // Mesa keeps its own compiled shaders under ~/.cache unless told where: in the data folder,
        // beside ours, the game writes nowhere else. A folder the player chose is kept.
        if (!dir.empty()) setenv("MESA_SHADER_CACHE_DIR", dir.c_str(), 0);
    }
    for (const LogLine& line : startUp) log.write(line.level, line.text);
    log.info("Assets from " + engine->assets().dir());

    registerCoreComponents();
    registerDemoComponents();
    registerModuleComponents();

    std::string err;
    std::string buildFile = o.build.empty() ? engine->assets().pathOf("build.json") : o.build;
    if (!engine->scenes().loadBuildList(buildFile, err)) {
        std::fprintf(stderr, "skyway: %s\n", err.c_str());
        return 2;
    }

    // A window takes a while to open (the GL driver loads): the first scene's file is parsed meanwhile.
    if (!o.headless && o.scenario.empty()) {
        std::string unused;
        int first = startSceneIndex(*engine, o.scene, unused);
        if (first >= 0) SceneBuilder::readAhead(engine->scenes().buildList()[size_t(first)].file, engine->assets());
    }

    session.host = std::make_unique<ModuleHost>(*engine, o);
    if (!session.host->install(err)) {
        std::fprintf(stderr, "skyway: %s\n", err.c_str());
        return 2;
    }
    // Once for the whole run, before the first scene, whichever one that is.
    if (!createRunWideObjects(*engine, err)) {
        std::fprintf(stderr, "skyway: %s\n", err.c_str());
        return 2;
    }
    return 0;
}

int runGame(const AppOptions& o) {
    GameSession session;
    if (int rc = startGame(o, session)) return rc;
    std::unique_ptr<Engine>& engine = session.engine;
    ModuleHost& host = *session.host;
    std::string err;
    int rc = 0;
    if (!o.scenario.empty()) {
        ScenarioRunner runner(*engine, [&](float dt) { host.step(dt); });
        // A scenario starts in the scene named by --scene, or picks its own with `scene`.
        if (!o.scene.empty() && !loadStartScene(*engine, o.scene, err)) {
            std::fprintf(stderr, "skyway: %s\n", err.c_str());
            return 2;
        }
        rc = runner.run(o.scenario);
        if (rc != 0) std::fprintf(stderr, "%s\n", runner.message().c_str());
    } else {
        if (!loadStartScene(*engine, o.scene, err)) {
            std::fprintf(stderr, "skyway: %s\n", err.c_str());
            return 2;
        }
        rc = host.runLoop(o.frames);
        if (stopRequested()) {
            // A requested quit: no screenshot; the store closes with the engine below, exit code 0.
            engine->log().info(std::string("Stopped by ") + stopSignalName());
        } else if (rc == 0 && !o.screenshot.empty()) {
            auto& shot = engine->scenarioHooks().screenshot;
            if (!shot) {
                std::fprintf(stderr, "skyway: --screenshot is not available in this build (no renderer)\n");
                rc = 2;
            } else if (!shot(o.screenshot, err)) {
                std::fprintf(stderr, "skyway: screenshot failed: %s\n", err.c_str());
                rc = 2;
            }
        }
    }
    return rc;  // the session closes the engine before the window
}

}  // namespace sky
