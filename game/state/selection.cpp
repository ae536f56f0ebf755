/*
 * Holds no state of its own: each getter reads and each setter writes the preference store
 * directly, so two Selections over one store agree.
 */
#include "game/state/selection.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/store/pref_store.h"
#include "game/state/keys.h"

namespace game {

int Selection::car() const { return prefs_.getInt(keys::CarID); }
void Selection::setCar(int car) { prefs_.setInt(keys::CarID, car); }
int Selection::level() const { return prefs_.getInt(keys::LevelToPlay); }
void Selection::setLevel(int level) { prefs_.setInt(keys::LevelToPlay, level); }
int Selection::mode() const { return prefs_.getInt(keys::ModeToPlay); }
void Selection::setMode(int mode) { prefs_.setInt(keys::ModeToPlay, mode); }

std::string_view Selection::unlockKey(int mode) {
    // recordLevelProgress returns early for modes other than 0 and 1, so this fallback does not
    // let them advance the Day counter.
    return mode == 1 ? keys::AutumnLevelsCompleted : keys::DayLevelsCompleted;
}

int Selection::unlockedThrough() const { return std::max(0, prefs_.getInt(unlockKey(mode()))); }

Selection selection() { return Selection(sky::engine().prefs()); }

}  // namespace game
