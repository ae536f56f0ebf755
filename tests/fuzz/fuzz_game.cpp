#include "tests/fuzz/fuzz_game.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <unistd.h>

#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/store/pref_store.h"

namespace fs = std::filesystem;

namespace sky::fuzz {

namespace {

// Real folders in the scratch assets whose children link to the real ones, so targets can add files.
const char* kOwnFolders[] = {"scenes", "templates"};

void linkChildren(const fs::path& from, const fs::path& to) {
    fs::create_directories(to);
    for (auto& e : fs::directory_iterator(from)) fs::create_symlink(e.path(), to / e.path().filename());
}

// The game lives until the process ends: it is never torn down, since statics it uses (the handle
// table) may already be gone by the time an exit handler could run. Only the scratch folder is removed.
FuzzGame g_game;
HeadlessGame* g_headless = nullptr;

void removeScratch() {
    std::error_code ec;
    fs::remove_all(g_game.scratch, ec);
}

}  // namespace

FuzzGame& game() {
    if (g_headless) return g_game;
    const char* real = std::getenv("SKY_ASSETS");
    fs::path realAssets = fs::absolute(real ? real : SKY_ASSETS_DIR);
    fs::path scratch = fs::temp_directory_path() / ("skyway-fuzz-" + std::to_string(getpid()));
    fs::remove_all(scratch);
    fs::path assets = scratch / "assets";
    fs::create_directories(assets);
    for (auto& e : fs::directory_iterator(realAssets)) {
        bool own = false;
        for (const char* f : kOwnFolders) own = own || e.path().filename() == f;
        if (own) linkChildren(e.path(), assets / e.path().filename());
        else fs::create_symlink(e.path(), assets / e.path().filename());
    }
    g_game.scratch = scratch.string();
    g_game.assets = assets.string();
    setenv("SKY_ASSETS", g_game.assets.c_str(), 1);
    g_headless = new HeadlessGame();
    if (!g_headless->error.empty()) {
        std::fprintf(stderr, "fuzz: the headless game did not start: %s\n", g_headless->error.c_str());
        std::abort();
    }
    g_game.game = g_headless;
    std::atexit(removeScratch);
    resetGame();
    return g_game;
}

void writeFile(const std::string& path, const uint8_t* data, size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || (size && std::fwrite(data, 1, size, f) != size) || std::fclose(f) != 0) {
        std::fprintf(stderr, "fuzz: cannot write %s\n", path.c_str());
        std::abort();
    }
}

void resetGame() {
    Engine& e = *game().game->engine;
    e.scenes().setActive(std::make_unique<Scene>("fuzz-empty", -1));
    e.frame(1.0f / 60.0f);  // end of frame: destroys carried out
    e.prefs().deleteAll();
    e.log().clear();
    e.time().timeScale = 1.0f;
}

}  // namespace sky::fuzz
