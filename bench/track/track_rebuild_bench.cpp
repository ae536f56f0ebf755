// The editor's whole rebuild path for a track of about 200 pieces, from a changed piece list to the live
// scene objects: the layout walk, the template's JSON, its scene objects (buildObject, references,
// validateTree), the live copy in the scene (instantiate) and the previous copy destroyed at the end of
// the frame. Each step is timed on its own as well, to see where the time goes.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

#include "engine/anim/animator.h"
#include "engine/audio/audio_module.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/platform.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/io/load_context.h"
#include "engine/io/scene_file.h"
#include "engine/path/path_follower.h"
#include "engine/physics/physics_module.h"
#include "engine/render/material.h"
#include "engine/render/render_components.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui_register.h"
#include "engine/vehicle/vehicle_module.h"
#include "game/common/setting_switch.h"
#include "game/gameplay/register_gameplay.h"
#include "game/track/track_builder.h"
#include "game/track/track_layout.h"
#include "game/track/track_output.h"
#include "game/track/track_preview.h"
#include "tests/common/game_modules.h"

namespace {

std::string readTrack(const std::string& name) {
    std::ifstream in(std::string(SKY_ASSETS_DIR) + "/levels/" + name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

nlohmann::json longTrack(size_t pieces, const char* file = "level03.track.json") {
    const nlohmann::json level = nlohmann::json::parse(readTrack(file));
    const auto& all = level["pieces"];
    nlohmann::json out = {{"title", "Long"}, {"width", level["width"]}, {"pieces", nlohmann::json::array()}};
    out["pieces"].push_back(all.front());
    while (out["pieces"].size() + all.size() - 2 <= pieces - 1)
        for (size_t i = 1; i + 1 < all.size(); ++i) out["pieces"].push_back(all[i]);
    out["pieces"].push_back(all.back());
    return out;
}

sky::Engine& engine() {
    static sky::Engine* eng = [] {
        sky::EngineConfig c;
        c.headless = true;
        c.assetsDir = SKY_ASSETS_DIR;
        auto* e = new sky::Engine{c, std::make_unique<sky::TestPlatform>()};
        skytest::installGameModules(*e);
        sky::registerMaterialAssets();
        e->scenes().setActive(std::make_unique<sky::Scene>("editor", 0));
        return e;
    }();
    return *eng;
}

// Step: 0 the whole path; 1 the walk alone; 2 the JSON; 3 the scene objects from the JSON;
// 4 the live copy and the previous one destroyed.
void BM_EditorRebuild(benchmark::State& st) {
    sky::Engine& eng = engine();
    const nlohmann::json doc = longTrack(200);
    const int step = int(st.range(0));
    sky::SceneObject* live = nullptr;
    std::string error;
    // For the later steps, what the earlier ones give.
    game::track::Layout lay0("long.track.json", doc, 99);
    lay0.run();
    const nlohmann::json tree0 = game::track::levelTemplate(lay0);
    sky::Scene store("template:bench", -1);
    sky::LoadContext ctx0("bench", eng.assets());
    auto root0 = sky::buildObject(tree0, &store, ctx0, error);
    if (!root0 || !ctx0.resolve({root0.get()}, error)) {
        st.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : st) {
        if (step == 0 || step == 1 || step == 2) {
            game::track::Layout lay("long.track.json", doc, 99);
            lay.run();
            if (step == 1) continue;
            nlohmann::json tree = game::track::levelTemplate(lay);
            if (step == 2) continue;
            sky::Scene s("template:bench", -1);
            sky::LoadContext ctx("bench", eng.assets());
            auto root = sky::buildObject(tree, &s, ctx, error);
            if (!root || !ctx.resolve({root.get()}, error) || !sky::validateTree(*root, "bench", error)) {
                st.SkipWithError(error.c_str());
                return;
            }
            if (live) sky::destroy(live);
            live = sky::instantiate(*root, {}, sky::Quat::identity());
            eng.frame(1.0f / 60.0f);
        } else if (step == 3) {
            sky::Scene s("template:bench", -1);
            sky::LoadContext ctx("bench", eng.assets());
            auto root = sky::buildObject(tree0, &s, ctx, error);
            if (!root || !ctx.resolve({root.get()}, error) || !sky::validateTree(*root, "bench", error)) {
                st.SkipWithError(error.c_str());
                return;
            }
        } else {
            if (live) sky::destroy(live);
            live = sky::instantiate(*root0, {}, sky::Quat::identity());
            eng.frame(1.0f / 60.0f);
        }
    }
    if (live) sky::destroy(live);
    eng.frame(1.0f / 60.0f);
}
BENCHMARK(BM_EditorRebuild)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// The same path through TrackPreview, which keeps the road boxes an edit leaves alone. Each iteration
// makes one edit and undoes it on the next (so every update has something to change), then runs the
// frame that destroys what was replaced. Edit: 0 none (the same list again), 1 the length of the last
// straight before the finish, 2 a straight added before the finish and taken away again, 3 the first
// straight's length (every box after it moves), 4 no update, the frame alone; 5 the first curve's angle,
// 6 a straight inserted after the start (and taken away again), 7 the rise of the ramp in the middle of
// the track (every box after these moves as well).
void BM_PreviewUpdate(benchmark::State& st) {
    sky::Engine& eng = engine();
    // Level 3's middle repeated, or level 10's (hammers, a sliding bridge, a platform on a path: movers
    // whose tweens and paths hold places along the track).
    nlohmann::json doc = longTrack(200, st.range(1) ? "level10.track.json" : "level03.track.json");
    auto& pieces = doc["pieces"];
    size_t last = pieces.size() - 2;
    while (pieces[last]["type"] != "straight") --last;
    size_t first = 1;
    while (pieces[first]["type"] != "straight") ++first;
    size_t curve = 1;
    while (pieces[curve]["type"] != "curve") ++curve;
    size_t ramp = pieces.size() / 2;
    while (pieces[ramp]["type"] != "ramp") ++ramp;
    const double angle = pieces[curve]["angle"].get<double>(), rise = pieces[ramp]["rise"].get<double>();
    const int edit = int(st.range(0));
    game::track::TrackPreview preview;
    std::string error;
    if (!preview.update(doc, error)) {
        st.SkipWithError(error.c_str());
        return;
    }
    eng.frame(1.0f / 60.0f);
    bool flip = false;
    for (auto _ : st) {
        flip = !flip;
        if (edit == 1) pieces[last]["length"] = flip ? 33 : 30;
        if (edit == 2) {
            if (flip) pieces.insert(pieces.end() - 1, nlohmann::json{{"type", "straight"}, {"length", 20}});
            else pieces.erase(pieces.end() - 2);
        }
        if (edit == 3) pieces[first]["length"] = pieces[first]["length"].get<double>() + (flip ? 1 : -1);
        if (edit == 5) pieces[curve]["angle"] = angle + (flip ? 5 : 0);
        if (edit == 6) {
            if (flip) pieces.insert(pieces.begin() + 1, nlohmann::json{{"type", "straight"}, {"length", 20}});
            else pieces.erase(pieces.begin() + 1);
        }
        if (edit == 7) pieces[ramp]["rise"] = rise + (flip ? 1 : 0);
        if (edit != 4 && !preview.update(doc, error)) {
            st.SkipWithError(error.c_str());
            return;
        }
        eng.frame(1.0f / 60.0f);
    }
    st.counters["kept"] = double(preview.reused());
    st.counters["moved"] = double(preview.moved());
    st.counters["made"] = double(preview.rebuilt());
    preview.clear();
    eng.frame(1.0f / 60.0f);
}
BENCHMARK(BM_PreviewUpdate)->ArgsProduct({benchmark::CreateDenseRange(0, 7, 1), {0, 1}})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
