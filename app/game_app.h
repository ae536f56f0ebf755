// Start-up of the game: registers every component class, installs the engine modules this build has,
// reads the build list and the start scene, and runs the frame loop (windowed or headless, with or
// without a scenario). main() parses the command line into AppOptions; the web build's main
// (app/web_main.cpp) starts the same game with startGame and lets the browser call its frames.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace sky {

struct AppOptions {
    bool headless = false;
    bool developer = false;
    bool verbose = false;
    uint64_t seed = 1;
    std::string prefs;        // "" = the platform data folder
    std::string build;        // build list file; default assets/build.json
    std::string scenario;
    std::string scene;        // NAME or INDEX to start in
    std::string assets;
    std::string screenshot;   // --screenshot FILE.png
    int frames = -1;          // --frames N (run N frames, then quit)
    int width = 0, height = 0;  // --size WxH: the window's size (0: the default 1280x720)
};

class Engine;

// The build index a run starts in: `wanted` (--scene NAME|INDEX) when given, else the start scene (the
// menu, build index 0). -1 with `error` set when `wanted` names no scene of the build list.
int startSceneIndex(Engine& engine, const std::string& wanted, std::string& error);

// The player's data folder of this game (log, store, shader cache), ending in a separator; "" when the
// system has none. In the browser: the page's IndexedDB-backed folder (engine/window/web_platform.h).
std::string dataFolder();

// Returns the process exit code.
int runGame(const AppOptions& options);

class ModuleHost;

// A started game: the engine with its modules installed, the build list read and the run-wide objects
// made, ready for its first frame. runGame drives one with its own loop; the web build hands its frames
// to the browser (app/web_main.cpp).
struct GameSession {
    GameSession();
    ~GameSession();  // the engine (and its renderer) goes before the window that holds the GL context
    GameSession(GameSession&&) = delete;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<ModuleHost> host;
};

// Starts the game of `options` into `session`: 0, or the exit code with the reason printed.
int startGame(const AppOptions& options, GameSession& session);
// Loads the start scene (startSceneIndex) at once; false with `error` set.
bool loadStartScene(Engine& engine, const std::string& wanted, std::string& error);

}  // namespace sky
