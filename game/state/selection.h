// The player's choices that carry from the menu and the garage into a run: the checked car ("CarID"),
// the level and mode to play ("LevelToPlay", "ModeToPlay") and how far each mode is unlocked.
// A Selection is a view over a store that reads and writes it directly (keep none across frames);
// main thread only, like the store. Values are returned as stored: callers check them against their lists.
#pragma once

#include <string_view>

namespace sky {
class PrefStore;
}

namespace game {

class Selection {
public:
    explicit Selection(sky::PrefStore& prefs) : prefs_(prefs) {}

    int car() const;  // "CarID" as stored: the car the garage shows, owned or not
    void setCar(int car);
    // The car to drive: "CarID" when the player owns it, else the last owned car the carousel showed
    // ("LastOwnedCarID"), else car 0 (the free car). Every reader at a level's start uses this. A
    // "CarID" outside 0 .. carCount-1 comes back as stored, for the caller's checked read to log.
    int drivableCar(int carCount) const;
    bool owns(int car) const;  // "Car" + n holds the owned mark; car 0 is the player's from the start
    void rememberOwnedCar(int car);  // the carousel is on a car the player owns
    int level() const;
    void setLevel(int level);
    int mode() const;
    void setMode(int mode);

    // The counter that unlocks levels in `mode`: "AutumnLevelsCompleted" for mode 1, else "DayLevelsCompleted".
    static std::string_view unlockKey(int mode);
    // Highest level open in the chosen mode (its counter); a negative counter still leaves level 0 open.
    int unlockedThrough() const;

private:
    sky::PrefStore& prefs_;
};

// The running engine's selection.
Selection selection();

}  // namespace game
