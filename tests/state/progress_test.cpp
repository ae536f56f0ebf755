// The progress rule against the real store: a level counts once, when it is at least the mode's counter,
// and the counter moves by one step only.
#include <gtest/gtest.h>

#include <limits>

#include "engine/core/engine.h"
#include "engine/store/pref_store.h"
#include "game/state/keys.h"
#include "game/state/progress.h"

namespace keys = game::keys;
using game::ProgressResult;

namespace {

// One row gives the stored values before the call and what must be stored after it. Mode 0 is
// judged by the day counter and mode 1 by the autumn one. Level 7 with a day counter of 3 gives 4,
// not 8, and the total goes from 5 to 6.
struct Case {
    const char* name;
    int mode, level, day, autumn;
    ProgressResult result;
    int dayAfter, autumnAfter, totalAfter;
    std::string_view logLine;  // "" = no line
    // Stands last with a default so that a row can leave it out; the row for the total at the int
    // limit sets it.
    int total = 5;             // "LevelsCompleted" before
};

constexpr int kIntMax = std::numeric_limits<int>::max();

const Case kCases[] = {
    {"day level equal to the counter", 0, 3, 3, 0, ProgressResult::Advanced, 4, 0, 6, ""},
    {"day level ahead of the counter moves one step", 0, 7, 3, 0, ProgressResult::Advanced, 4, 0, 6, ""},
    {"day level behind the counter", 0, 2, 4, 0, ProgressResult::AlreadyCounted, 4, 0, 5, game::kDayNoIncrement},
    {"autumn level equal to its counter", 1, 5, 9, 5, ProgressResult::Advanced, 9, 6, 6, ""},
    {"autumn level behind its counter", 1, 1, 0, 2, ProgressResult::AlreadyCounted, 0, 2, 5, game::kAutumnNoIncrement},
    {"mode 2 has no counter", 2, 0, 0, 0, ProgressResult::NoCounter, 0, 0, 5, ""},
    // Stored values at the int limit stay there rather than wrap around to negative.
    {"total at the int limit", 0, 3, 3, 0, ProgressResult::Advanced, 4, 0, kIntMax, "", kIntMax},
    {"level and counter at the int limit", 1, kIntMax, 0, kIntMax, ProgressResult::Advanced, 0, kIntMax, 6, ""},
};

}  // namespace

TEST(ProgressRule, Table) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // The call below takes no arguments, so the row reaches it through this engine's
        // preferences. A new engine for each row also starts the log counts at 0.
        sky::Engine eng(sky::EngineConfig{}, std::make_unique<sky::TestPlatform>());
        eng.log().setEcho(false);
        auto& prefs = eng.prefs();
        prefs.setInt(keys::ModeToPlay, c.mode);
        prefs.setInt(keys::LevelToPlay, c.level);
        prefs.setInt(keys::DayLevelsCompleted, c.day);
        prefs.setInt(keys::AutumnLevelsCompleted, c.autumn);
        prefs.setInt(keys::LevelsCompleted, c.total);

        EXPECT_EQ(game::recordLevelProgress(), c.result);
        EXPECT_EQ(prefs.getInt(keys::DayLevelsCompleted), c.dayAfter);
        EXPECT_EQ(prefs.getInt(keys::AutumnLevelsCompleted), c.autumnAfter);
        EXPECT_EQ(prefs.getInt(keys::LevelsCompleted), c.totalAfter);
        // Both lines are counted in each row, which also catches the other mode's message. A day
        // level behind its counter must log the day line once and the autumn line not at all.
        for (std::string_view line : {game::kDayNoIncrement, game::kAutumnNoIncrement})
            EXPECT_EQ(eng.log().count(line), line == c.logLine ? 1u : 0u) << line;
    }
}
