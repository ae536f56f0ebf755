// The gameplay scene from its file to the first driving frame, and a whole run of level 0 (intro,
// autopilot to the finish, the level-complete sequence) headless: wall time against game time.
#include <benchmark/benchmark.h>

#include <chrono>

#include "app/game_app.h"
#include "app/headless_game.h"
#include "app/scenario.h"
#include "engine/core/engine.h"
#include "engine/store/pref_store.h"

namespace {

using Game = sky::HeadlessGame;  // with the ad service, as in a real run

// Loads after the first in the same process: what the first load leaves cached (templates, meshes) is
// there, as when a level is played again.
void BM_GameplaySceneToFirstFrame(benchmark::State& st) {
    Game g;
    int index = g.engine->scenes().buildIndexOf("gameplay");
    g.engine->prefs().setInt("LevelToPlay", 3);  // no intro: the car drives from the first frame
    std::string first;
    if (!g.engine->scenes().loadSceneNow(index, first)) st.SkipWithError(first.c_str());
    g.host->step(1.0f / 60);  // the first load, not timed
    for (auto _ : st) {
        std::string err;
        if (!g.engine->scenes().loadSceneNow(index, err)) st.SkipWithError(err.c_str());
        g.host->step(1.0f / 60);  // start-up: car, level, layouts
    }
}
BENCHMARK(BM_GameplaySceneToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

// The same load once in a game that has loaded nothing yet: nothing is cached (bench/process runs it in
// fresh processes, since some of what the first load builds lives for the whole process).
void BM_GameplaySceneFirstLoad(benchmark::State& st) {
    Game g;
    int index = g.engine->scenes().buildIndexOf("gameplay");
    g.engine->prefs().setInt("LevelToPlay", 3);
    for (auto _ : st) {
        std::string err;
        if (!g.engine->scenes().loadSceneNow(index, err)) st.SkipWithError(err.c_str());
        g.host->step(1.0f / 60);
    }
}
BENCHMARK(BM_GameplaySceneFirstLoad)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Level0RunByAutopilot(benchmark::State& st) {
    double game = 0, wall = 0;
    for (auto _ : st) {
        Game g;
        sky::ScenarioRunner runner(*g.engine, [&](float dt) { g.host->step(dt); });
        auto t0 = std::chrono::steady_clock::now();
        int rc = runner.run(SKY_SCENARIOS "/gameplay_level0.scenario");
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        game += g.engine->time().time;
        if (rc != 0) st.SkipWithError(runner.message().c_str());
    }
    st.counters["game_s"] = game / double(st.iterations());
    st.counters["wall_s"] = wall / double(st.iterations());
    st.counters["speedup"] = game / wall;
}
BENCHMARK(BM_Level0RunByAutopilot)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
