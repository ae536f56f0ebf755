/*
 * Reads and writes go straight to the preference store with nothing cached here, so separate
 * Selection objects over one store agree.
 */
#include "game/state/selection.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/store/pref_store.h"
#include "game/state/keys.h"

namespace game {

int Selection::car() const { return prefs_.getInt(keys::CarID); }
void Selection::setCar(int car) { prefs_.setInt(keys::CarID, car); }
bool Selection::owns(int car) const {
    return car == 0 || prefs_.getInt(keys::carOwnedKey(car)) == keys::kCarOwned;
}

// With 5 cars, an unowned CarID 3 and an owned LastOwnedCarID 2, this gives 2; a LastOwnedCarID of
// 7 gives 0.
int Selection::drivableCar(int carCount) const {
    const int stored = car();
    if (stored < 0 || stored >= carCount || owns(stored)) return stored;
    const int last = prefs_.getInt(keys::LastOwnedCarID);
    return last >= 0 && last < carCount && owns(last) ? last : 0;
}

void Selection::rememberOwnedCar(int car) {
    // Writes only on a change, so repeated calls leave the store alone.
    if (owns(car) && prefs_.getInt(keys::LastOwnedCarID) != car) prefs_.setInt(keys::LastOwnedCarID, car);
}

int Selection::level() const { return prefs_.getInt(keys::LevelToPlay); }
void Selection::setLevel(int level) { prefs_.setInt(keys::LevelToPlay, level); }
int Selection::mode() const { return prefs_.getInt(keys::ModeToPlay); }
void Selection::setMode(int mode) { prefs_.setInt(keys::ModeToPlay, mode); }

// Any mode but 1 reads the day counter, so mode 2 opens levels by day progress although
// recordLevelProgress advances nothing for it.
std::string_view Selection::unlockKey(int mode) {
    return mode == 1 ? keys::AutumnLevelsCompleted : keys::DayLevelsCompleted;
}

int Selection::unlockedThrough() const { return std::max(0, prefs_.getInt(unlockKey(mode()))); }

Selection selection() { return Selection(sky::engine().prefs()); }

}  // namespace game
