// The par times of each level, as the level catalogue holds them (written by the level builder from the
// autopilot's times). A level without par times, or outside the catalogue, gets none (no medals).
// Main thread only.
#pragma once

#include "game/gameplay/medals.h"

namespace game {

ParTimes levelParTimes(int level);

}  // namespace game
