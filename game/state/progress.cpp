#include "game/state/progress.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/store/pref_store.h"
#include "game/state/keys.h"

namespace game {

ProgressResult recordLevelProgress() {
    auto& prefs = sky::engine().prefs();
    std::string_view counter, message;
    switch (prefs.getInt(keys::ModeToPlay)) {
        case 0: counter = keys::DayLevelsCompleted; message = kDayNoIncrement; break;
        case 1: counter = keys::AutumnLevelsCompleted; message = kAutumnNoIncrement; break;
        default: return ProgressResult::NoCounter;
    }
    if (prefs.getInt(keys::LevelToPlay) < prefs.getInt(counter)) {
        sky::logInfo(message);
        return ProgressResult::AlreadyCounted;
    }
    // One step, even when the level played lies beyond the counter.
    prefs.setInt(keys::LevelsCompleted, prefs.getInt(keys::LevelsCompleted) + 1);
    prefs.setInt(counter, prefs.getInt(counter) + 1);
    return ProgressResult::Advanced;
}

}  // namespace game
