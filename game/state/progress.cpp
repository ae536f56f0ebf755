#include "game/state/progress.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/store/pref_store.h"
#include "game/state/keys.h"
#include "game/state/selection.h"

namespace game {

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
    prefs.setInt(keys::LevelsCompleted, prefs.getInt(keys::LevelsCompleted) + 1);
    prefs.setInt(counter, prefs.getInt(counter) + 1);
    return ProgressResult::Advanced;
}

}  // namespace game
