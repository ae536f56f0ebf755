// The selection against the real store: each mode is unlocked by its own counter, never below level 0.
#include <gtest/gtest.h>

#include "engine/store/pref_store.h"
#include "game/state/keys.h"
#include "game/state/selection.h"

namespace keys = game::keys;

TEST(Selection, UnlockedRangeFollowsTheChosenModesCounter) {
    struct Case {
        int mode, day, autumn, unlocked;
    };
    const Case cases[] = {{0, 4, 9, 4}, {1, 4, 9, 9}, {2, 4, 9, 4}, {0, -3, 9, 0}, {1, 4, -1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        auto prefs = sky::PrefStore::openMemory();
        prefs->setInt(keys::DayLevelsCompleted, c.day);
        prefs->setInt(keys::AutumnLevelsCompleted, c.autumn);
        game::Selection s(*prefs);
        s.setMode(c.mode);
        EXPECT_EQ(prefs->getInt(keys::ModeToPlay), c.mode);
        EXPECT_EQ(s.unlockedThrough(), c.unlocked);
    }
}
