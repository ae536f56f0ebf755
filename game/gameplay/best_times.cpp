/*
 * Keeps best times as float seconds but compares them as whole hundredths, so rounding in the
 * stored float does not decide a tie. The level and track functions differ only in the key they
 * build.
 */
#include "game/gameplay/best_times.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/store/pref_store.h"
#include "game/gameplay/run_clock.h"
#include "game/state/keys.h"

namespace game {

namespace {

float storedBest(const std::string& key) {
    const float stored = sky::engine().prefs().getFloat(key);
    return std::isfinite(stored) && stored > 0.0f ? stored : 0.0f;
}

bool recordUnder(const std::string& key, double seconds) {
    const int32_t run = RunClock::toCentiseconds(seconds);
    // Zero hundredths is refused because storedBest would read it back as no best time.
    if (run <= 0) return false;
    const float best = storedBest(key);
    if (best > 0.0f && run >= RunClock::toCentiseconds(best)) return false;  // equal is not beaten
    // Divides by 100.0, not 100, to keep the hundredths: 6123 is stored as 61.23, after which 6122
    // beats it and 6123 does not.
    sky::engine().prefs().setFloat(key, static_cast<float>(run / 100.0));
    return true;
}

}  // namespace

float bestTime(int mode, int level) { return storedBest(keys::bestTimeKey(mode, level)); }
bool recordBestTime(int mode, int level, double seconds) { return recordUnder(keys::bestTimeKey(mode, level), seconds); }
float trackBestTime(const std::string& id) { return storedBest(keys::trackBestTimeKey(id)); }
bool recordTrackBestTime(const std::string& id, double seconds) {
    return recordUnder(keys::trackBestTimeKey(id), seconds);
}

}  // namespace game
