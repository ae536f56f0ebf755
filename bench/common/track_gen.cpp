#include "bench/common/track_gen.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace bench {

std::string generatedTrack(int pieces) {
    using nlohmann::json;
    pieces = std::max(pieces, 3);
    json list = json::array();
    list.push_back({{"type", "start"}});
    // One round of the pattern: road and extras in the order a level has them. The curves turn back
    // and forth, so the road never meets itself however long it gets.
    const json round[] = {
        {{"type", "coins"}, {"count", 4}, {"spacing", 7}, {"at", 6}},
        {{"type", "straight"}, {"length", 30}},
        {{"type", "curve"}, {"angle", 35}, {"radius", 70}, {"bank", 10}},
        {{"type", "windmill"}, {"side", "left"}, {"distance", 26}},
        {{"type", "ramp"}, {"length", 30}, {"rise", 3}},
        {{"type", "straight"}, {"length", 20}},
        {{"type", "checkpoint"}, {"at", -8}},
        {{"type", "curve"}, {"angle", -35}, {"radius", 70}},
        {{"type", "balloon"}, {"side", "right"}, {"distance", 30}, {"height", 14}},
        {{"type", "ramp"}, {"length", 30}, {"rise", -3}},
    };
    const int middle = pieces - 2;
    for (int i = 0; i < middle; ++i) list.push_back(round[size_t(i) % std::size(round)]);
    list.push_back({{"type", "finish"}});
    json track = {{"title", "Benchmark " + std::to_string(pieces)}, {"width", 12}, {"pieces", list}};
    return track.dump();
}

}  // namespace bench
