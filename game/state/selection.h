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

    int car() const;
    void setCar(int car);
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
