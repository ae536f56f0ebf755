// Track files of a given number of pieces for the benchmarks (render, gameplay): a road that snakes
// forward (curves left and right in turn, ramps up and down, a bank now and then) with coins,
// checkpoints, windmills and balloons along it, so a long track has what a player's long track has. The
// text goes through the game's own track builder (game::track::buildLevel).
#pragma once

#include <string>

namespace bench {

// A track file of exactly `pieces` entries in "pieces" (road pieces and extras; at least 3).
std::string generatedTrack(int pieces);

}  // namespace bench
