// The track builder: a whole level built from its track file text (parse, layout walk, checks, the
// template's JSON): levels 3 and 19 (the longest built-in one), and generated tracks of about 200 and
// 500 pieces (level 3's pieces between its start and its finish, repeated between one start and one
// finish). The track editor rebuilds the whole track after an edit, so a 200-piece build is the figure
// to hold to one frame (16 ms). Three figures per track (the first argument): 0, the layout walk and
// every check alone (what the editor's problem list needs); 1, the level template built as well, the
// previous one freed outside the timing; 2, a whole rebuild: the template built and the previous one
// freed in place. (Handing the previous one to sky::releaseJson's worker measured slower still: the
// worker's frees and the builder's allocations queue on the same malloc arena.)
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "engine/io/load_limits.h"
#include "game/track/track_builder.h"

namespace {

std::string readTrack(const std::string& name) {
    std::ifstream in(std::string(SKY_ASSETS_DIR) + "/levels/" + name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Level 3's pieces between its start and its finish, repeated until the track has about `pieces`.
std::string longTrack(size_t pieces) {
    const nlohmann::json level = nlohmann::json::parse(readTrack("level03.track.json"));
    const auto& all = level["pieces"];
    nlohmann::json out = {{"title", "Long"}, {"width", level["width"]}, {"pieces", nlohmann::json::array()}};
    out["pieces"].push_back(all.front());
    while (out["pieces"].size() + all.size() - 2 <= pieces - 1)
        for (size_t i = 1; i + 1 < all.size(); ++i) out["pieces"].push_back(all[i]);
    out["pieces"].push_back(all.back());
    return out.dump();
}

size_t countObjects(const nlohmann::json& o) {
    size_t n = 1;
    if (o.contains("children"))
        for (const auto& c : o["children"]) n += countObjects(c);
    return n;
}

void buildBench(benchmark::State& st, const std::string& name, const std::string& text) {
    const auto mode = st.range(0);
    const auto output = mode == 0 ? game::track::Output::LayoutOnly : game::track::Output::Template;
    game::track::BuiltLevel built;
    std::string error;
    size_t objects = 0;
    for (auto _ : st) {
        if (mode == 1) {
            st.PauseTiming();
            built.level = nlohmann::json();
            st.ResumeTiming();
        }
        if (!game::track::buildLevel(name, text, 3, built, error, output)) {
            st.SkipWithError(error.c_str());
            return;
        }
        benchmark::DoNotOptimize(built.level);
    }
    if (!built.level.is_null()) objects = countObjects(built.level);
    st.counters["pieces"] = double(built.pieces);
    st.counters["objects"] = double(objects);
    st.counters["metres"] = built.length;
}

// Arguments: the figure (above), the level.
void BM_TrackLevel(benchmark::State& st) {
    char name[32];
    std::snprintf(name, sizeof name, "level%02d.track.json", int(st.range(1)));
    buildBench(st, name, readTrack(name));
}
BENCHMARK(BM_TrackLevel)->ArgsProduct({{0, 1, 2}, {3, 19}})->Unit(benchmark::kMillisecond);

// For comparison, what a level load did while the level templates were files: parsing the level's template
// text (the built level written out as a file held it; the previous tree freed outside the timing).
void BM_TemplateFileParse(benchmark::State& st) {
    char name[32];
    std::snprintf(name, sizeof name, "level%02d.track.json", int(st.range(0)));
    game::track::BuiltLevel built;
    std::string error;
    if (!game::track::buildLevel(name, readTrack(name), int(st.range(0)), built, error)) {
        st.SkipWithError(error.c_str());
        return;
    }
    const std::string text = built.level.dump();
    nlohmann::json doc;
    for (auto _ : st) {
        st.PauseTiming();
        doc = nlohmann::json();
        st.ResumeTiming();
        if (!sky::parseJsonText(text, name, doc, error)) {
            st.SkipWithError(error.c_str());
            return;
        }
        benchmark::DoNotOptimize(doc);
    }
    st.counters["bytes"] = double(text.size());
}
BENCHMARK(BM_TemplateFileParse)->Arg(3)->Arg(19)->Unit(benchmark::kMillisecond);

// Arguments: the figure (above), about how many pieces.
void BM_TrackLong(benchmark::State& st) { buildBench(st, "long.track.json", longTrack(size_t(st.range(1)))); }
BENCHMARK(BM_TrackLong)->ArgsProduct({{0, 1, 2}, {200, 500}})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
