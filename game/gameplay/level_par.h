// The par times of each level, from the level catalogue (assets/levels/catalogue.json, entry "par":
// {"gold": s, "silver": s, "bronze": s}, written by the level builder from the autopilot's times).
// Read once and kept; a level without par times gets none (no medals). Main thread only.
#pragma once

#include "game/gameplay/medals.h"

namespace game {

ParTimes levelParTimes(int level);

}  // namespace game
