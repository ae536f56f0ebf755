// The menu scene: a start of the game process to its first interactive menu frame (headless, and in a
// window when a display is there), cold (empty caches, no store) and warm (what an earlier start left),
// and menu -> gameplay through the loading screen, not counting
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

// Every file a run writes (its store, the game's data folder with its shader programs, Mesa's shader
// cache) goes under this benchmark's folder in the build folder, never the user's own folders: HOME and
// the XDG folders point there. "Cold" runs start from an empty folder each time; "warm" runs share one
// that an untimed first run filled.
std::filesystem::path benchHome(const std::string& name) {
    return std::filesystem::path(SKY_BENCH_HOME) / (name + "_" + std::to_string(getpid()));
}

// Runs the game for one frame of the menu (the scene it opens by default) with `home` as its home folder
// and returns the wall time.
double runOnce(bool headless, const std::filesystem::path& home, benchmark::State& st) {
    std::filesystem::create_directories(home);
    std::vector<std::string> args = {SKYWAY_EXE, "--frames", "1", "--prefs", (home / "prefs.sqlite").string()};
    if (headless) args.push_back("--headless");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string v = *e;
        bool ours = false;
        for (const char* k : {"HOME=", "XDG_DATA_HOME=", "XDG_CACHE_HOME=", "MESA_SHADER_CACHE_DIR=", "ALSOFT_DRIVERS="})
            ours = ours || v.rfind(k, 0) == 0;
        if (!ours) env.push_back(v);
    }
    env.push_back("HOME=" + home.string());
    env.push_back("XDG_DATA_HOME=" + (home / "data").string());
    env.push_back("XDG_CACHE_HOME=" + (home / "cache").string());
    env.push_back("MESA_SHADER_CACHE_DIR=" + (home / "cache" / "mesa").string());
    env.push_back("ALSOFT_DRIVERS=null");
    std::vector<char*> envp;
    for (auto& v : env) envp.push_back(v.data());
    envp.push_back(nullptr);
    auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, SKYWAY_EXE, nullptr, nullptr, argv.data(), envp.data()) != 0) {
        st.SkipWithError("cannot start the game");
        return 0;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) st.SkipWithError("the game did not exit cleanly");
    return s;
}

bool haveDisplay(benchmark::State& st) {
    if (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY")) return true;
    st.SkipWithError("no display (run under a desktop or Xvfb)");
    return false;
}

// Cold: every run with empty caches and no store, as the first start after installing.
void startCold(benchmark::State& st, bool headless) {
    if (!headless && !haveDisplay(st)) return;
    const auto home = benchHome("cold");
    for (auto _ : st) {
        std::filesystem::remove_all(home);
        st.SetIterationTime(runOnce(headless, home, st));
    }
    std::filesystem::remove_all(home);
}

// Warm: the caches and the store an earlier start left, as on every later start.
void startWarm(benchmark::State& st, bool headless) {
    if (!headless && !haveDisplay(st)) return;
    const auto home = benchHome("warm");
    std::filesystem::remove_all(home);
    runOnce(headless, home, st);
    for (auto _ : st) st.SetIterationTime(runOnce(headless, home, st));
    std::filesystem::remove_all(home);
}

void BM_ColdStartToFirstMenuFrameHeadless(benchmark::State& st) { startCold(st, true); }
BENCHMARK(BM_ColdStartToFirstMenuFrameHeadless)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_WarmStartToFirstMenuFrameHeadless(benchmark::State& st) { startWarm(st, true); }
BENCHMARK(BM_WarmStartToFirstMenuFrameHeadless)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_ColdStartToFirstMenuFrameWindowed(benchmark::State& st) { startCold(st, false); }
BENCHMARK(BM_ColdStartToFirstMenuFrameWindowed)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_WarmStartToFirstMenuFrameWindowed(benchmark::State& st) { startWarm(st, false); }
BENCHMARK(BM_WarmStartToFirstMenuFrameWindowed)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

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
