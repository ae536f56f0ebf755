// The track editor's live rebuild after an edit on a track of about 200 pieces (level 3's middle
// repeated between one start and one finish, as bench/track does): the problem check alone
// (checkTrack without a preview), the check with a whole level template (what a rebuild from scratch
// needs), and one edit on the real editor scene: the check, the track preview brought up to date
// (game/track/track_preview.h) and the problem flags, from TrackEditor::rebuildMs, and the whole frame.
#include <benchmark/benchmark.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/headless_game.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "game/editor/editor_session.h"
#include "game/editor/track_edit.h"
#include "game/editor/track_editor.h"

namespace {

nlohmann::json longTrack(size_t pieces) {
    std::ifstream in(std::string(SKY_ASSETS_DIR) + "/levels/level03.track.json", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    const nlohmann::json level = nlohmann::json::parse(ss.str());
    const auto& all = level["pieces"];
    if (pieces <= all.size()) return level;
    nlohmann::json out = {{"title", "Long"}, {"width", level["width"]}, {"pieces", nlohmann::json::array()}};
    out["pieces"].push_back(all.front());
    while (out["pieces"].size() + all.size() - 2 <= pieces - 1)
        for (size_t i = 1; i + 1 < all.size(); ++i) out["pieces"].push_back(all[i]);
    out["pieces"].push_back(all.back());
    return out;
}

void BM_EditorCheck(benchmark::State& st) {
    const nlohmann::json doc = longTrack(200);
    const bool preview = st.range(0) != 0;
    for (auto _ : st) {
        auto check = game::editor::checkTrack(doc, preview);
        benchmark::DoNotOptimize(check);
        if (!check.playable) st.SkipWithError("the long track has problems");
    }
    st.counters["pieces"] = double(doc["pieces"].size());
}
BENCHMARK(BM_EditorCheck)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One edit and its rebuild per iteration: a straight's length changed back and forth (the view's first
// build, of the whole track, comes before).
// Arguments: the pieces of the track (24: level 3 itself); where the edit is: 0 the last straight (the
// usual edit, at the end of the track), 1 the first one (every road box after it moves).
void BM_EditorSceneRebuild(benchmark::State& st) {
    sky::HeadlessGame game;
    auto& session = game::editor::session();
    session.edit.reset(longTrack(size_t(st.range(0))));
    session.camera.framed = true;
    std::string err;
    game.engine->scenes().loadSceneNow(game.engine->scenes().buildIndexOf("editor"), err);
    std::vector<game::editor::TrackEditor*> found;
    for (auto& root : game.engine->scenes().active()->roots()) root->getComponentsInChildren(found, true);
    if (found.empty()) {
        st.SkipWithError("no editor");
        return;
    }
    auto* te = found[0];
    double total = 0;
    int n = 0;
    size_t at = 2;  // level 3's first straight
    if (st.range(1) == 0)
        for (size_t i = 0; i < session.edit.count(); ++i)
            if (session.edit.pieces()[i].value("type", "") == "straight") at = i;
    const int base = session.edit.pieces()[at].value("length", 20);
    game.engine->frame(1.0f / 60);  // the first build of the whole view, outside the timing
    for (auto _ : st) {
        session.edit.setParam(at, "length", n % 2 ? base : base + 1);
        game.engine->frame(1.0f / 60);
        total += te->rebuildMs;
        ++n;
    }
    st.counters["rebuild_ms"] = total / std::max(1, n);
    st.counters["pieces"] = double(session.edit.count());
}
BENCHMARK(BM_EditorSceneRebuild)->ArgsProduct({{24, 200}, {0, 1}})->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
