// The template's level list (locks, best times, stars, the select dialog), the level-button unlocker and
// the level loader.
#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/template_menu/input_system.h"
#include "game/template_menu/level_loader.h"
#include "game/template_menu/level_manager.h"
#include "game/template_menu/level_select.h"
#include "game/template_menu/pause_men.h"
#include "template_world.h"

namespace {

using templatetest::World;
namespace keys = game::keys;

TEST(BestTimeText, MinutesAndWholeSeconds) {
    struct Case { float m, s; const char* text; };
    // Minutes and seconds are added up before they are split again, so 0 min 605 s gives 10:05.
    // Fractions are cut, not rounded: 9 min 59.9 s stays 09:59 where rounding would give 10:00. A
    // negative total shows as zero (-2 min 5 s is -115 s), and minutes may take three digits.
    const Case cases[] = {
        {3, 7.6f, "03:07"},  {0, 0, "00:00"},     {12, 45.2f, "12:45"}, {9, 59.9f, "09:59"}, {10, 5, "10:05"},
        {0, 599, "09:59"},   {0, 605, "10:05"},   {0, 9.99f, "00:09"},  {100, 0, "100:00"},  {-2, 5, "00:00"},
    };
    for (const auto& c : cases) EXPECT_EQ(game::bestTimeText(c.m, c.s), c.text) << c.m << " min " << c.s << " s";
}

// A level list of `entries` entries built in code; the list object starts inactive so that the test
// chooses when it is activated.
struct List {
    World& w;
    game::LevelSelect* select;
    // Parallel lists indexed by entry. The star lists can be shorter than locks and labels, see
    // starEntries below.
    std::vector<sky::SceneObject*> locks, s1, s2, s3;
    std::vector<sky::Text*> labels;
    sky::SceneObject* dialog;
    sky::SceneObject* loading;

    // With a parent the list hangs below that object. A negative starEntries gives every entry its
    // stars; a smaller count than entries leaves the last ones without.
    List(World& world, int entries, sky::SceneObject* parent = nullptr, int starEntries = -1) : w(world) {
        auto* o = w.make("LevelList", parent);
        // Done before the component is added, so the fields below are all filled in by the time
        // the list first becomes active.
        o->setActive(false);
        select = o->addComponent<game::LevelSelect>();
        if (starEntries < 0) starEntries = entries;
        for (int i = 0; i < entries; ++i) {
            auto* entry = w.make("Entry" + std::to_string(i), o);
            locks.push_back(w.make("Lock", entry));
            select->Locks.push_back(locks.back());
            labels.push_back(w.make("Time", entry)->addComponent<sky::Text>());
            select->bestTime.push_back(labels.back());
            // List(w, 4, nullptr, 1) therefore has four locks and four labels but one object in
            // each star list.
            if (i >= starEntries) continue;
            // Each pair ties a list kept by the test to the component's field, so both hold the
            // same star object and the test sees what the component does to it.
            for (auto [list, field] : {std::pair{&s1, &select->star1Level}, {&s2, &select->star2Level},
                                       {&s3, &select->star3Level}}) {
                list->push_back(w.make("Star", entry));
                field->push_back(list->back());
            }
        }
        // Dialog and loading screen are made outside the list and start hidden, so finding one
        // active later proves that the component showed it.
        dialog = w.make("Dialog");
        dialog->setActive(false);
        select->selectDialog = dialog;
        loading = w.make("Loading");
        loading->setActive(false);
        select->loading = loading;
    }
    void activate() { select->object().setActive(true); }
    // Needs i below starEntries, because the index is not checked.
    std::vector<bool> starsOf(int i) {
        return {s1[size_t(i)]->activeSelf(), s2[size_t(i)]->activeSelf(), s3[size_t(i)]->activeSelf()};
    }
};

TEST(LevelSelect, ShowsBestTimesFromTheStoredFloats) {
    World w;
    auto& p = w.eng.prefs();
    p.setFloat(keys::minutesKey(0), 9);
    p.setFloat(keys::secondsKey(0), 59.9f);
    p.setFloat(keys::minutesKey(1), 10);
    p.setFloat(keys::secondsKey(1), 5);
    p.setFloat(keys::secondsKey(3), 599);  // seconds only: the minutes carry out of them
    List list(w, 4);
    // The labels are filled on activation, so the floats have to be stored before this call.
    list.activate();
    EXPECT_EQ(list.labels[0]->text, "09:59");
    EXPECT_EQ(list.labels[1]->text, "10:05");
    EXPECT_EQ(list.labels[2]->text, "00:00");  // nothing stored
    EXPECT_EQ(list.labels[3]->text, "09:59");
}

TEST(LevelSelect, StarsFollowTheStoredCountAndAnOutOfRangeCountLeavesTheScenesStars) {
    struct Case { int stored; std::vector<bool> shown; bool logged; };
    // The scene shows stars 1 and 3 of every entry before the list is activated.
    const Case cases[] = {{3, {true, true, true}, false}, {2, {true, true, false}, false},
                          {1, {true, false, false}, false}, {0, {false, false, false}, false},
                          {4, {true, false, true}, true},   {-1, {true, false, true}, true}};
    for (const auto& c : cases) {
        World w;
        List list(w, 2);
        // Hiding star 2 leaves the pattern on, off, on, which no count from 0 to 3 produces. A row
        // that was left alone can so be told from one that was set.
        for (int i = 0; i < 2; ++i) list.s2[size_t(i)]->setActive(false);
        w.eng.prefs().setInt(keys::starKey(1), c.stored);
        // Counted after the list is built, so that only lines logged by the activation enter the
        // difference.
        const size_t before = w.logLines();
        list.activate();
        EXPECT_EQ(list.starsOf(1), c.shown) << "Star1 = " << c.stored;
        EXPECT_EQ(list.starsOf(0), (std::vector<bool>{false, false, false})) << "Star0 absent reads 0";
        EXPECT_EQ(w.logLines() - before, c.logged ? 1u : 0u) << "Star1 = " << c.stored;
    }
}

// LevelNum is a count, not an index: 1 opens entry 0 and leaves entries 1 and 2 locked.
TEST(LevelSelect, UnlocksTheFirstLevelNumEntriesAndOnlyTheyOpenTheDialog) {
    World w;
    w.eng.prefs().setInt(keys::LevelNum, 1);
    List list(w, 3);
    list.activate();
    EXPECT_FALSE(list.locks[0]->activeSelf());
    EXPECT_TRUE(list.locks[1]->activeSelf());
    EXPECT_TRUE(list.locks[2]->activeSelf());
    EXPECT_EQ(list.select->temp, 1);
    // The locked entry is tried first, while the dialog is still hidden. After a successful
    // selection the dialog is open and a refusal would no longer show.
    list.select->SelectLevel(1);
    EXPECT_FALSE(list.dialog->activeSelf());
    list.select->SelectLevel(0);
    EXPECT_TRUE(list.dialog->activeSelf());
    EXPECT_EQ(list.select->tempID, 0);
}

TEST(LevelSelect, ListsShorterThanTheLevelCountLogOneLineAndSkipTheRest) {
    World w;
    w.eng.prefs().setInt(keys::LevelNum, 6);  // more unlocked levels than locks
    w.eng.prefs().setInt(keys::starKey(0), 2);
    List list(w, 4, nullptr, 1);  // star lists for entry 0 only
    const size_t before = w.logLines();
    list.activate();
    for (auto* lock : list.locks) EXPECT_FALSE(lock->activeSelf());
    EXPECT_EQ(list.starsOf(0), (std::vector<bool>{true, true, false}));
    // Entry 3 has no stars but still gets its time, so the short star lists do not end the work on
    // the other lists.
    EXPECT_EQ(list.labels[3]->text, "00:00");
    // Entries 1 to 3 all lack stars, yet they share one line rather than logging one each.
    EXPECT_EQ(w.logLines() - before, 2u);  // one for the locks, one for the star lists
}

TEST(LevelSelect, SelectLevelNowFromTheGarageStoresTheEntryAndLoadsTheLevelScene) {
    World w("Garage");
    w.eng.prefs().setInt(keys::LevelNum, 3);
    List list(w, 3);
    // With this set no pause menu is looked for, which is why this scene needs none and nothing
    // has to be resumed.
    list.select->inGarage = true;
    list.activate();
    // SelectLevelNow takes no argument and uses the entry remembered here, so the order of the two
    // calls matters.
    list.select->SelectLevel(2);
    list.select->SelectLevelNow();
    EXPECT_TRUE(list.loading->activeSelf());
    EXPECT_EQ(w.eng.prefs().getInt(keys::LevelID), 2);
    w.frames(1);
    EXPECT_EQ(w.sceneName(), "Day_Car");
}

TEST(LevelSelect, AnUnknownLevelSceneLogsOneLineAndStaysPut) {
    World w("Garage");
    w.eng.prefs().setInt(keys::LevelNum, 3);
    List list(w, 3);
    list.select->inGarage = true;
    list.select->levelName = "Night_Car";
    list.activate();
    // Entry 1 is chosen because an absent LevelID reads 0; choosing entry 0 could not show that
    // nothing was stored.
    list.select->SelectLevel(1);
    const size_t before = w.logLines();
    list.select->SelectLevelNow();
    w.frames(1);
    EXPECT_EQ(w.logLines() - before, 1u);
    EXPECT_FALSE(list.loading->activeSelf());
    EXPECT_EQ(w.eng.prefs().getInt(keys::LevelID), 0);
    EXPECT_EQ(w.sceneName(), "Garage");
}

TEST(LevelSelect, SelectLevelNowInALevelResumesThePauseMenuAboveAndReloadsTheScene) {
    World w("Day_Car");
    auto* canvas = w.make("Canvas");
    canvas->addComponent<game::InputSystem>();
    auto* pause = canvas->addComponent<game::PauseMen>();
    auto* panel = w.make("PausePanel", canvas);
    pause->PauseMenu = panel;
    w.eng.prefs().setInt(keys::LevelNum, 2);
    // The list sits under the panel and PauseMen on the canvas above it, so the search has to
    // climb past the direct parent.
    List list(w, 2, panel);
    w.seconds(3.1f);
    pause->Pause();
    // Confirms that time really stands still, otherwise the later check for 1 would pass without
    // any resume.
    ASSERT_EQ(w.eng.time().timeScale, 0.0f);
    list.activate();
    list.select->SelectLevel(1);
    list.select->SelectLevelNow();
    EXPECT_EQ(w.eng.time().timeScale, 1.0f);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(w.eng.prefs().getInt(keys::LevelID), 1);
    w.frames(1);
    EXPECT_EQ(w.sceneName(), "Day_Car");
    // The scene name is the same before and after, so it proves no reload. The test never makes a
    // Marker itself, so finding one does.
    EXPECT_NE(w.scene().findByPath("/Marker"), nullptr);  // the scene file was loaded again
}

TEST(LevelSelect, SelectLevelNowWithoutAPauseMenuLogsOneLineAndStillLoads) {
    World w("Day_Car");
    w.eng.prefs().setInt(keys::LevelNum, 1);
    List list(w, 1);
    // inGarage is left unset and no PauseMen exists above the list, which is the case that logs.
    list.activate();
    list.select->SelectLevel(0);
    const size_t before = w.logLines();
    list.select->SelectLevelNow();
    EXPECT_EQ(w.logLines() - before, 1u);
    w.frames(1);
    EXPECT_NE(w.scene().findByPath("/Marker"), nullptr);
}

// LevelManager --------------------------------------------------------------------------------------

TEST(LevelManager, UnlocksExactlyTheCompletedLevelsAndTheNext) {
    struct Case { int completed; int unlocked; };
    // One more than the completed count is open, limited by the five buttons: 2 completed opens
    // buttons 0 to 2, and 99 opens all five.
    for (const Case c : {Case{0, 1}, Case{2, 3}, Case{4, 5}, Case{99, 5}}) {
        World w;
        w.eng.prefs().setInt(keys::LevelsCompleted, c.completed);
        // Starts from stopped time so that the 1 checked below must come from the manager.
        w.eng.time().timeScale = 0.0f;
        auto* picture = w.make("Unlocked")->addComponent<sky::Image>();
        // Differs from the buttons' own grey in green (0.8 against 0.3) and has an icon, so either
        // value tells whether a button took over this picture.
        picture->color = {0.2f, 0.8f, 0.3f, 1};
        picture->icon = "play";
        auto* mgr = w.make("Levels")->addComponent<game::LevelManager>();
        mgr->Unlockedimage = picture;
        std::vector<sky::Button*> buttons;
        for (int i = 0; i < 5; ++i) {
            auto* b = w.make("Level" + std::to_string(i));
            b->addComponent<sky::Image>()->color = {0.3f, 0.3f, 0.3f, 1};
            buttons.push_back(b->addComponent<sky::Button>());
            // Starts every button locked, so an interactable one was opened by the manager.
            buttons.back()->interactable = false;
            mgr->buttons.push_back(buttons.back());
        }
        w.frames(2);
        EXPECT_EQ(w.eng.time().timeScale, 1.0f);
        for (int i = 0; i < 5; ++i) {
            const bool open = i < c.unlocked;
            auto* image = buttons[size_t(i)]->object().getComponent<sky::Image>();
            EXPECT_EQ(buttons[size_t(i)]->interactable, open) << "completed " << c.completed << ", button " << i;
            EXPECT_EQ(image->icon, open ? "play" : "") << "completed " << c.completed << ", button " << i;
            EXPECT_FLOAT_EQ(image->color.g, open ? 0.8f : 0.3f);
        }
    }
}

TEST(LevelManager, ButtonsStoreTheLevelAndBackLoadsTheFirstScene) {
    World w("Garage");
    auto* mgr = w.make("Levels")->addComponent<game::LevelManager>();
    mgr->OnLevelButtonClick(4);
    EXPECT_EQ(w.eng.prefs().getInt(keys::LevelToPlay), 4);
    mgr->onBackButtonClick();
    w.frames(1);
    EXPECT_EQ(w.sceneName(), "menu");
}

// LevelLoader ---------------------------------------------------------------------------------------

TEST(LevelLoader, ShowsTheLevelOfLevelIdAndTheLastForAnIdPastTheList) {
    struct Case { int id; int shown; size_t logged; };
    // Id 7 is past the end and falls back to the last level, 4, with one log line. Id -1 has no
    // such fallback: shown is -1, which matches no index, so every level must be hidden.
    for (const Case c : {Case{0, 0, 0}, Case{2, 2, 0}, Case{4, 4, 0}, Case{7, 4, 1}, Case{-1, -1, 1}}) {
        World w;
        w.eng.prefs().setInt(keys::LevelID, c.id);
        auto* loader = w.make("Loader")->addComponent<game::LevelLoader>();
        std::vector<sky::SceneObject*> levels;
        for (int i = 0; i < 5; ++i) {
            levels.push_back(w.make("Level" + std::to_string(i)));
            loader->Levels.push_back(levels.back());
        }
        const size_t before = w.logLines();
        w.frames(2);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(levels[size_t(i)]->activeSelf(), i == c.shown) << "LevelID " << c.id;
        EXPECT_EQ(w.logLines() - before, c.logged) << "LevelID " << c.id;
    }
}

TEST(LevelLoader, AnEmptyListLogsOneLine) {
    World w;
    w.make("Loader")->addComponent<game::LevelLoader>();
    const size_t before = w.logLines();
    // Two frames are run, so a line repeated on each frame would be counted twice and fail the
    // check.
    w.frames(2);
    EXPECT_EQ(w.logLines() - before, 1u);
}

}  // namespace
