// The gameplay scene from its file to the first driving frame; the same load of long tracks (level 3's
// middle repeated), whose time per piece should not grow with the track; a whole run of level 0 (intro,
// autopilot to the finish, the level-complete sequence) headless: wall time against game time; and the
// frames of a whole level-19 run with its finish and ghost save: the worst one and the 99th percentile;
// and the physics step and the whole frame with the car driving on generated tracks of 25 to 500 pieces.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "app/game_app.h"
#include "app/headless_game.h"
#include "app/scenario.h"
#include "bench/common/track_gen.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/path/path_follower.h"
#include "engine/physics/physics_module.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/io/template.h"
#include "engine/store/pref_store.h"
#include "game/track/track_builder.h"

namespace {

using Game = sky::HeadlessGame;  // with the ad service, as in a real run
using sky::PhysicsWorld, sky::RigidBody, sky::Scene, sky::SceneObject, sky::Vec3, sky::WaypointPath;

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

// Long tracks ----------------------------------------------------------------------------------------

std::string readLevelFile(const std::string& name) {
    std::ifstream in(std::string(SKY_ASSETS_DIR) + "/levels/" + name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Level 3 with its pieces between start and finish repeated `times` times.
std::string repeatedLevel3(int times) {
    const nlohmann::json level = nlohmann::json::parse(readLevelFile("level03.track.json"));
    const auto& all = level["pieces"];
    nlohmann::json out = level;
    out["pieces"] = nlohmann::json::array({all.front()});
    for (int r = 0; r < times; ++r)
        for (size_t i = 1; i + 1 < all.size(); ++i) out["pieces"].push_back(all[i]);
    out["pieces"].push_back(all.back());
    return out.dump();
}

// Level 3's template made from `track` instead of its file, for the games made after this call (a game
// registers the real makers when it starts, so call it once the game is made; the next game has its own).
void makeLevel3From(const std::string& track) {
    sky::TemplateMaker maker;
    maker.source = [](const std::string& name) {
        return name.rfind("level", 0) == 0 && name.size() == 7 ? "levels/" + name + ".track.json" : "";
    };
    maker.make = [track](const std::string& name, const std::string& rel, const std::string& path,
                         nlohmann::json& doc, std::string& error) {
        game::track::BuiltLevel built;
        const int index = std::stoi(name.substr(5));
        const bool ok = index == 3 ? game::track::buildLevel(rel, track, 3, built, error)
                                   : game::track::buildLevelFile(path, index, built, error, rel);
        if (ok) doc = std::move(built.level);
        return ok;
    };
    sky::registerTemplateMaker("levels", std::move(maker));
}

// One first load (fresh game, nothing cached) of level 3 made from `track`, file to first frame, in ms:
// the template made from the track text, its objects built, the first step with every static collider.
double firstLoadMs(const std::string& track, benchmark::State& st) {
    Game g;
    makeLevel3From(track);
    const int index = g.engine->scenes().buildIndexOf("gameplay");
    g.engine->prefs().setInt("LevelToPlay", 3);
    std::string err;
    const auto t0 = std::chrono::steady_clock::now();
    if (!g.engine->scenes().loadSceneNow(index, err)) st.SkipWithError(err.c_str());
    g.host->step(1.0f / 60);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

size_t piecesOf(const std::string& track) { return nlohmann::json::parse(track)["pieces"].size(); }

// Level 3's middle ×1, ×2, ×4 and ×8, each loaded in turn in a fresh game every iteration: the time per
// piece of each, and ×8's over ×1's (the goal: within 1.5×, a load that grows no faster than the track).
void BM_LongTrackLoadPerPiece(benchmark::State& st) {
    const int times[] = {1, 2, 4, 8};
    std::vector<std::string> tracks;
    for (int t : times) tracks.push_back(repeatedLevel3(t));
    std::vector<std::vector<double>> ms(tracks.size());
    for (auto _ : st) {
        double total = 0;
        for (size_t i = 0; i < tracks.size(); ++i) {
            ms[i].push_back(firstLoadMs(tracks[i], st));
            total += ms[i].back();
        }
        st.SetIterationTime(total / 1000.0);
    }
    double first = 0, last = 0;
    for (size_t i = 0; i < tracks.size(); ++i) {
        std::sort(ms[i].begin(), ms[i].end());
        const double median = ms[i][ms[i].size() / 2];
        const double perPiece = median * 1000.0 / double(piecesOf(tracks[i]));
        const std::string x = "x" + std::to_string(times[i]);
        st.counters[x + "_ms"] = median;
        st.counters[x + "_us_per_piece"] = perPiece;
        if (i == 0) first = perPiece;
        last = perPiece;
    }
    st.counters["x8_over_x1_per_piece"] = last / first;
    st.counters["goal_x8_over_x1"] = 1.5;
}
BENCHMARK(BM_LongTrackLoadPerPiece)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// A 500-piece track (level 3's middle ×22: 486 pieces), first load; the goal: 60 ms.
void BM_LongTrackLoad500(benchmark::State& st) {
    const std::string track = repeatedLevel3(22);
    for (auto _ : st) st.SetIterationTime(firstLoadMs(track, st) / 1000.0);
    st.counters["pieces"] = double(piecesOf(track));
    st.counters["goal_ms"] = 60;
}
BENCHMARK(BM_LongTrackLoad500)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// Step cost on long tracks -----------------------------------------------------------------------------

// One place on a track: the car's physics step and whole frame there, in µs (means of the timed steps).
struct StepCost {
    double physicsUs = 0, frameUs = 0, fixedUs = 0;
};

// The car driven by the autopilot from where it is: 100 frames to settle, then 600 steps of 0.01 s,
// whole frames (`ModuleHost::step`: input, fixed step, update, late update) and the physics module's
// step alone (`PhysicsWorld::step`: the car's step, Bullet, write-back, triggers) taking turns in blocks
// of 100, so the machine's noise falls on both alike.
StepCost drive(Game& g, PhysicsWorld& world) {
    using Clock = std::chrono::steady_clock;
    constexpr float kDt = 0.01f;
    for (int i = 0; i < 100; ++i) g.host->step(kDt);
    double spent[2] = {0, 0}, fixed = 0;
    int steps[2] = {0, 0};
    for (int i = 0; i < 600; ++i) {
        const int which = (i / 100) % 2;
        const auto t0 = Clock::now();
        if (which == 0) g.host->step(kDt);
        else world.step(kDt);
        spent[which] += std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
        if (which == 0) fixed += g.engine->phaseTimes().fixed * 1000.0;
        ++steps[which];
    }
    return {spent[1] / steps[1], spent[0] / steps[0], fixed / steps[0]};
}

// Puts the car half-way along the level's autopilot path, facing along it and moving.
bool toHalfWay(Game& g, std::string& error) {
    Scene& s = *g.engine->scenes().active();
    SceneObject* pathObj = s.findWithTag("AutopilotPath");
    SceneObject* car = s.findWithTag("Player");
    auto* path = pathObj ? pathObj->getComponent<WaypointPath>() : nullptr;
    auto* rb = car ? car->getComponent<RigidBody>() : nullptr;
    if (!path || !path->valid() || !rb) {
        error = "no autopilot path or no car body in the level";
        return false;
    }
    const float half = path->length() / 2;
    const Vec3 dir = path->direction(half);
    rb->teleport(path->sample(half) + Vec3{0, 0.5f, 0}, sky::lookRotation(dir));
    rb->setVelocity(dir * 20.0f);
    rb->setAngularVelocity({0, 0, 0});
    return true;
}

// The real level load of a generated track (its text through the track builder to level 3's template,
// the gameplay scene with the level's colliders), then the car at the start and half-way. Tracks of 25,
// 100, 250 and 500 pieces, each in a fresh game every iteration. Printed per track: the physics step
// (`pN_physics_us`), the whole frame (`pN_frame_us`) and the frame's fixed phase (`pN_fixed_us`) at the
// start, the same half-way (`pN_half_...`), the static colliders (`pN_statics`); and the 500-piece track's
// figures over the 25-piece one's (`*_500_over_25`) against the goal: at most 1.3x.
void BM_LongTrackStep(benchmark::State& st) {
    const int sizes[] = {25, 100, 250, 500};
    constexpr int kPlaces = 2;  // the start, half-way
    std::vector<StepCost> costs[std::size(sizes)][kPlaces];
    double statics[std::size(sizes)] = {};
    for (auto _ : st) {
        for (size_t k = 0; k < std::size(sizes); ++k) {
            const std::string track = bench::generatedTrack(sizes[k]);
            Game g;
            makeLevel3From(track);
            std::string err;
            g.engine->prefs().setInt("LevelToPlay", 3);  // no intro: the car is ready to drive
            if (!g.engine->scenes().loadSceneNow(g.engine->scenes().buildIndexOf("gameplay"), err)) {
                st.SkipWithError(err.c_str());
                return;
            }
            g.host->step(1.0f / 60);
            auto& autopilot = g.engine->scenarioHooks().autopilot;
            if (!autopilot || !autopilot(true, err)) {
                st.SkipWithError(err.empty() ? "no autopilot in this build" : err.c_str());
                return;
            }
            PhysicsWorld* world = sky::physicsWorld(*g.engine->scenes().active());
            if (!world) {
                st.SkipWithError("the gameplay scene has no physics world");
                return;
            }
            statics[k] = double(world->staticCount());
            costs[k][0].push_back(drive(g, *world));
            if (!toHalfWay(g, err)) {
                st.SkipWithError(err.c_str());
                return;
            }
            costs[k][1].push_back(drive(g, *world));
        }
    }
    auto medianOf = [](std::vector<StepCost> v, double StepCost::*field) {
        std::sort(v.begin(), v.end(), [&](const StepCost& a, const StepCost& b) { return a.*field < b.*field; });
        return v[v.size() / 2].*field;
    };
    const char* placeName[kPlaces] = {"", "half_"};
    constexpr double kGoal = 1.3;
    std::string verdicts;
    for (int p = 0; p < kPlaces; ++p) {
        for (size_t k = 0; k < std::size(sizes); ++k) {
            const std::string pre = "p" + std::to_string(sizes[k]) + "_" + placeName[p];
            st.counters[pre + "physics_us"] = medianOf(costs[k][p], &StepCost::physicsUs);
            st.counters[pre + "frame_us"] = medianOf(costs[k][p], &StepCost::frameUs);
            st.counters[pre + "fixed_us"] = medianOf(costs[k][p], &StepCost::fixedUs);
            if (p == 0) st.counters["p" + std::to_string(sizes[k]) + "_statics"] = statics[k];
        }
        const double physics = medianOf(costs[3][p], &StepCost::physicsUs) / medianOf(costs[0][p], &StepCost::physicsUs);
        const double frame = medianOf(costs[3][p], &StepCost::frameUs) / medianOf(costs[0][p], &StepCost::frameUs);
        st.counters[std::string(placeName[p]) + "physics_500_over_25"] = physics;
        st.counters[std::string(placeName[p]) + "frame_500_over_25"] = frame;
        char text[160];
        std::snprintf(text, sizeof text, "%s%s physics %.2fx %s, frame %.2fx %s", p ? "; " : "",
                      p ? "half-way" : "start", physics, physics <= kGoal ? "met" : "not met", frame,
                      frame <= kGoal ? "met" : "not met");
        verdicts += text;
    }
    st.counters["goal_500_over_25"] = kGoal;
    st.SetLabel("500 over 25 pieces, goal <= 1.3x: " + verdicts);
}
BENCHMARK(BM_LongTrackStep)->Unit(benchmark::kMillisecond)->Iterations(5);

// Main-thread stalls ----------------------------------------------------------------------------------

// Level 19 driven by the autopilot to its finish and on through the level-complete sequence, with a real
// store and ghost folder on disk (a first finish is a new best: its ghost is saved). Every frame's wall
// time is taken; the frames up to the level's first one (its load, behind the loading screen) are counted
// apart. Printed: the worst frame after the load (the goal: 4 ms), the 99th percentile, the load.
void BM_Level19Stalls(benchmark::State& st) {
    std::vector<double> frames;
    double worst = 0, p99 = 0, loadMs = 0, finishFrame = 0, worstAt = 0;
    const auto dir = std::filesystem::temp_directory_path() / ("sky_stall_bench_" + std::to_string(getpid()));
    for (auto _ : st) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        frames.clear();
        loadMs = 0;
        {
            Game g;
            g.engine->setPrefs(sky::PrefStore::openFile((dir / "prefs.sqlite").string()));
            const int gameplay = g.engine->scenes().buildIndexOf("gameplay");
            bool loaded = false;
            size_t finishAt = 0;
            sky::ScenarioRunner runner(*g.engine, [&](float dt) {
                const auto t0 = std::chrono::steady_clock::now();
                g.host->step(dt);
                const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
                if (!loaded) {
                    loadMs += ms;
                    auto* active = g.engine->scenes().active();
                    loaded = active && active->buildIndex() == gameplay;
                    return;
                }
                frames.push_back(ms);
                if (!finishAt && g.engine->log().contains("Level Complete")) finishAt = frames.size();
            });
            const int rc = runner.run(SKY_SCENARIOS "/levels_19.scenario");
            if (rc != 0) st.SkipWithError(runner.message().c_str());
            finishFrame = finishAt ? frames[finishAt - 1] : 0;
            const auto w = std::max_element(frames.begin(), frames.end());
            // Frames from the finish's frame (0) to the worst one (negative: before the finish).
            worstAt = w == frames.end() ? 0 : double(w - frames.begin()) - double(finishAt - 1);
        }
        std::vector<double> sorted = frames;
        std::sort(sorted.begin(), sorted.end());
        worst = sorted.empty() ? 0 : sorted.back();
        p99 = sorted.empty() ? 0 : sorted[std::min(sorted.size() - 1, sorted.size() * 99 / 100)];
        st.SetIterationTime(worst / 1000.0);
    }
    std::filesystem::remove_all(dir);
    st.counters["frames"] = double(frames.size());
    st.counters["worst_ms"] = worst;
    st.counters["p99_ms"] = p99;
    st.counters["finish_frame_ms"] = finishFrame;
    st.counters["worst_frames_from_finish"] = worstAt;
    st.counters["load_ms"] = loadMs;
    st.counters["goal_worst_ms"] = 4;
}
BENCHMARK(BM_Level19Stalls)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
