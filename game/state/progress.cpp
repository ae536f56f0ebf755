#include "game/state/progress.h"

#include <limits>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/store/pref_store.h"
#include "game/state/keys.h"
#include "game/state/selection.h"

namespace game {

namespace {
// One step up; a stored value already at the int limit stays there instead of wrapping around.
void stepUp(sky::PrefStore& prefs, std::string_view key) {
    const int v = prefs.getInt(key);
    if (v < std::numeric_limits<int>::max()) prefs.setInt(key, v + 1);
}
}  // namespace

ProgressResult recordLevelProgress() {
    auto& prefs = sky::engine().prefs();
    const Selection chosen(prefs);
    std::string_view message;
    switch (chosen.mode()) {
        case 0: message = kDayNoIncrement; break;
        case 1: message = kAutumnNoIncrement; break;
        default: return ProgressResult::NoCounter;
    }
    const std::string_view counter = Selection::unlockKey(chosen.mode());
    if (chosen.level() < prefs.getInt(counter)) {
        sky::logInfo(message);
        return ProgressResult::AlreadyCounted;
    }
    // One step, even when the level played lies beyond the counter.
    stepUp(prefs, keys::LevelsCompleted);
    stepUp(prefs, counter);
    return ProgressResult::Advanced;
}

}  // namespace game
