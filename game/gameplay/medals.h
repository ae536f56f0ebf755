// Medals of a level run: bronze, silver and gold for a finish at or under the level's par times (from
// the level catalogue). Times are compared in whole hundredths, as the clock shows them, so a run that
// shows the par time earns that medal. Pure functions; any thread.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/math.h"

namespace game {

enum class Medal : int { None = 0, Bronze = 1, Silver = 2, Gold = 3 };

struct ParTimes {
    float gold = 0.0f;    // seconds; a level without par times (all 0) awards no medal
    float silver = 0.0f;
    float bronze = 0.0f;
    bool valid() const { return gold > 0.0f && silver >= gold && bronze >= silver; }
};

// The medal a finish in `seconds` earns; None for no time (<= 0) or no valid par times.
Medal medalFor(double seconds, const ParTimes& par);
// The next better medal than `earned`, and the par time for it; false at gold or without par times.
bool nextMedal(Medal earned, const ParTimes& par, Medal& next, float& parSeconds);

const char* medalName(Medal m);  // "Gold", "Silver", "Bronze", "" for None
sky::Color medalColor(Medal m);  // gold, silver, bronze; clear for None

// The panel's medal line: "Gold medal!", "Silver medal - 1.24 s to gold", "No medal - 3.10 s to
// bronze"; "" without par times.
std::string medalLine(double seconds, const ParTimes& par);

}  // namespace game
