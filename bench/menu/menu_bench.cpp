// The menu scene: a cold start of the game process to its first interactive menu frame (headless, and
// in a window when a display is there), and menu -> gameplay through the loading screen, not counting
// the screen's 1.5 s of scripted waits (from the start of the asynchronous load to the first frame of
// the level).
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "app/headless_game.h"
#include "engine/core/engine.h"
#include "engine/core/scene_manager.h"
#include "engine/store/pref_store.h"
#include "game/menu/loading.h"

extern char** environ;

namespace {

// Runs the game for one frame of the menu (the scene it opens by default) and returns the wall time.
double runOnce(bool headless, benchmark::State& st) {
    std::string prefs =
        (std::filesystem::temp_directory_path() / ("sky_menu_bench_" + std::to_string(getpid()) + ".prefs")).string();
    std::vector<std::string> args = {SKYWAY_EXE, "--frames", "1", "--prefs", prefs};
    if (headless) args.push_back("--headless");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, SKYWAY_EXE, nullptr, nullptr, argv.data(), environ) != 0) {
        st.SkipWithError("cannot start the game");
        return 0;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    for (const char* ext : {"", "-wal", "-shm"}) std::remove((prefs + ext).c_str());
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) st.SkipWithError("the game did not exit cleanly");
    return s;
}

void BM_ColdStartToFirstMenuFrameHeadless(benchmark::State& st) {
    for (auto _ : st) st.SetIterationTime(runOnce(true, st));
}
BENCHMARK(BM_ColdStartToFirstMenuFrameHeadless)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_ColdStartToFirstMenuFrameWindowed(benchmark::State& st) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        st.SkipWithError("no display (run under a desktop or Xvfb)");
        return;
    }
    for (auto _ : st) st.SetIterationTime(runOnce(false, st));
}
BENCHMARK(BM_ColdStartToFirstMenuFrameWindowed)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

using Game = sky::HeadlessGame;

void BM_MenuToGameplayThroughLoading(benchmark::State& st) {
    int frames = 0;
    for (auto _ : st) {
        Game g;  // a fresh game each time: the level's templates are not cached yet, as on a first start
        g.engine->prefs().setInt("LevelToPlay", 3);
        const int menu = g.engine->scenes().buildIndexOf("menu");
        const int gameplay = g.engine->scenes().buildIndexOf("gameplay");
        std::string err;
        if (!g.engine->scenes().loadSceneNow(menu, err)) st.SkipWithError(err.c_str());
        g.host->step(1.0f / 60);
        auto* screen = g.engine->scenes().active()->findByPath("/LoadingScreen");
        sky::Ref<game::loading> ld = screen ? screen->getComponent<game::loading>() : nullptr;
        if (!ld.alive()) {
            st.SkipWithError("the menu scene has no /LoadingScreen");
            break;
        }
        ld->load_screen(gameplay);
        // Only frames with the load under way count: the frame that starts it up to the level's first.
        double timed = 0;
        bool switched = false;
        for (int n = 0; n < 100000; ++n) {
            auto t0 = std::chrono::steady_clock::now();
            g.host->step(1.0f / 60);
            double dt = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            if (switched) {  // the level's first frame: car and level spawned
                timed += dt;
                ++frames;
                break;
            }
            if (g.engine->scenes().active()->buildIndex() == gameplay) switched = true;
            if (switched || (ld.alive() && ld->asyn)) {
                timed += dt;
                ++frames;
            }
        }
        st.SetIterationTime(timed);
    }
    st.counters["frames"] = double(frames) / double(st.iterations());
}
BENCHMARK(BM_MenuToGameplayThroughLoading)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
