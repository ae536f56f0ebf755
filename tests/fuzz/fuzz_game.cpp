#include "tests/fuzz/fuzz_game.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/store/pref_store.h"

namespace fs = std::filesystem;

namespace sky::fuzz {

namespace {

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
    // A copy (a few megabytes), not links: the game reads no asset that a link takes out of its folder.
    fs::copy(realAssets, assets, fs::copy_options::recursive);
    // Files that are not files, for inputs to name (the seeds "not_files" do): a FIFO nobody writes to
    // and a link to an endless device, as a template and as a material. Each must be refused at once.
    for (const char* fifo : {"templates/fifo.json", "materials/fifo.json"}) ::mkfifo((assets / fifo).c_str(), 0600);
    std::error_code linkError;
    fs::create_symlink("/dev/zero", assets / "templates/zero.json", linkError);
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
