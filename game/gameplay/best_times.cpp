/*
 * Checks stored times on reading and compares runs in whole hundredths before writing.
 */
#include "game/gameplay/best_times.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/store/pref_store.h"
#include "game/gameplay/run_clock.h"
#include "game/state/keys.h"

namespace game {

float bestTime(int mode, int level) {
    const float stored = sky::engine().prefs().getFloat(keys::bestTimeKey(mode, level));
    return std::isfinite(stored) && stored > 0.0f ? stored : 0.0f;
}

bool recordBestTime(int mode, int level, double seconds) {
    const int32_t run = RunClock::toCentiseconds(seconds);
    // Zero hundredths would read back as no best time, so such a run is not stored.
    if (run <= 0) return false;
    const float best = bestTime(mode, level);
    if (best > 0.0f && run >= RunClock::toCentiseconds(best)) return false;  // equal is not beaten
    // 1234 hundredths are stored as 12.34; after that a run of 1234 is refused and one of 1233
    // replaces it.
    sky::engine().prefs().setFloat(keys::bestTimeKey(mode, level), static_cast<float>(run / 100.0));
    return true;
}

}  // namespace game
