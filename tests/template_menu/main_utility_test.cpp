// The template menu's utility component (screen set-up, first-run values, Escape and the developer keys,
// asynchronous scene loads, addresses) and the minimal main menu.
#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "game/template_menu/main_menu.h"
#include "game/template_menu/main_utility.h"
#include "template_world.h"

namespace {

using templatetest::World;
namespace keys = game::keys;

// Puts a MainUtility into a world in the "Garage" scene. Its holder stays inactive while the
// fields are filled, because activation is what runs the component's set-up and first-run writing.
// With activate false the holder is left off, so a test can change the store or the fields first
// and switch it on itself.
struct Menu {
    World w;
    game::MainUtility* util;
    sky::SceneObject *exitMenu, *loading, *holder;

    explicit Menu(bool developer = false, bool activate = true) : w("Garage", developer) {
        exitMenu = w.make("ExitMenu");
        exitMenu->setActive(false);
        loading = w.make("Loading");
        loading->setActive(false);
        holder = w.make("Utility");
        holder->setActive(false);
        util = holder->addComponent<game::MainUtility>();
        util->exitMenu = exitMenu;
        util->Loading = loading;
        if (activate) holder->setActive(true);
    }
};

TEST(MainUtility, FirstRunWritesEveryDefaultInOrderOnce) {
    // Nine general values, then three parts for each prefix 0 to 9: 9 + 10 * 3 = 39 entries.
    const std::vector<std::pair<std::string, int>> expected = {
        {"FirstRun", 3}, {"LevelNum", 1}, {"AmbientSound", 3}, {"Sea", 3}, {"Car0", 3}, {"CarColor0", 0},
        {"CarColor1", 3}, {"Coins", 1400}, {"LevelXP", 1},
        {"0Ring0", 3}, {"0Spoiler0", 3}, {"0Mirror0", 3}, {"1Ring0", 3}, {"1Spoiler0", 3}, {"1Mirror0", 3},
        {"2Ring0", 3}, {"2Spoiler0", 3}, {"2Mirror0", 3}, {"3Ring0", 3}, {"3Spoiler0", 3}, {"3Mirror0", 3},
        {"4Ring0", 3}, {"4Spoiler0", 3}, {"4Mirror0", 3}, {"5Ring0", 3}, {"5Spoiler0", 3}, {"5Mirror0", 3},
        {"6Ring0", 3}, {"6Spoiler0", 3}, {"6Mirror0", 3}, {"7Ring0", 3}, {"7Spoiler0", 3}, {"7Mirror0", 3},
        {"8Ring0", 3}, {"8Spoiler0", 3}, {"8Mirror0", 3}, {"9Ring0", 3}, {"9Spoiler0", 3}, {"9Mirror0", 3},
    };
    EXPECT_EQ(game::MainUtility::firstRunValues(1400), expected);

    Menu m;
    auto& prefs = m.w.eng.prefs();
    const auto entries = prefs.entries();
    ASSERT_EQ(entries.size(), expected.size());  // nothing else is written
    for (const auto& [key, value] : expected) {
        EXPECT_EQ(prefs.getInt(key), value) << key;
        // A missing key reads as 0 from getInt, as the wiped store in the H test shows, so
        // CarColor0 with its expected 0 needs hasKey to prove it was written.
        EXPECT_TRUE(prefs.hasKey(key)) << key;
    }
    // Never again for this store: a second activation keeps what the player has now.
    prefs.setInt(keys::Coins, 7);
    prefs.setInt(keys::LevelNum, 4);
    m.holder->setActive(false);
    m.holder->setActive(true);
    EXPECT_EQ(prefs.getInt(keys::Coins), 7);
    EXPECT_EQ(prefs.getInt(keys::LevelNum), 4);
    EXPECT_EQ(prefs.entries().size(), expected.size());
}

TEST(MainUtility, TheGaragesFirstRunMarkKeepsTheDefaultsOutAndAScenesStartingScoreIsUsed) {
    Menu marked(false, false);
    marked.w.eng.prefs().setInt(keys::FirstRun, 3);
    marked.holder->setActive(true);
    // The one entry is the mark set above; a single default written beside it would make two.
    EXPECT_EQ(marked.w.eng.prefs().entries().size(), 1u);

    // A second world with a store of its own, since the first one already carries the mark.
    Menu own(false, false);
    own.util->startingScore = 250;
    own.holder->setActive(true);
    EXPECT_EQ(own.w.eng.prefs().getInt(keys::Coins), 250);
}

TEST(MainUtility, AsksForItsResolutionAndGivesTheMainCameraSixteenByNine) {
    Menu m(false, false);
    // Made first and left untagged, so a component that took the first camera it found would
    // change this one and fail the last check.
    auto* other = m.w.make("Overlay")->addComponent<sky::Camera>();
    auto* cam = m.w.make("GarageCamera");
    cam->setTag("MainCamera");
    auto* main = cam->addComponent<sky::Camera>();
    m.util->xx = 568;
    m.util->yy = 320;
    m.holder->setActive(true);
    EXPECT_EQ(m.w.platform->requestedResolutions, (std::vector<std::pair<int, int>>{{568, 320}}));
    // 16 / 9 is 1.7777778 while 568 / 320 is 1.775, so this also shows that the aspect is fixed
    // and not worked out from the requested size.
    EXPECT_FLOAT_EQ(main->aspect(), 1.7777778f);
    EXPECT_EQ(other->fixedAspect, 0.0f);
}

TEST(MainUtility, EscapeTogglesTheExitMenu) {
    Menu m;
    m.w.press("Escape");
    EXPECT_TRUE(m.exitMenu->activeSelf());
    m.w.press("Escape");
    EXPECT_FALSE(m.exitMenu->activeSelf());
}

TEST(MainUtility, HAndEActOnlyWithTheDeveloperSetting) {
    struct Case { bool developer; const char* key; int coinsAfter; bool wiped; };
    // E adds 14000 to the first-run 1400, giving 15400; H empties the store, after which Coins
    // reads 0.
    const Case cases[] = {{true, "E", 1400 + 14000, false}, {true, "H", 0, true},
                          {false, "E", 1400, false},        {false, "H", 1400, false}};
    for (const auto& c : cases) {
        Menu m(c.developer);
        m.w.frames(1);
        m.w.press(c.key);
        auto& prefs = m.w.eng.prefs();
        EXPECT_EQ(prefs.getInt(keys::Coins), c.coinsAfter) << c.key << (c.developer ? " --dev" : "");
        EXPECT_EQ(prefs.entries().empty(), c.wiped) << c.key << (c.developer ? " --dev" : "");
        EXPECT_EQ(m.w.eng.log().contains(game::MainUtility::kWipedLine), c.wiped);
    }
    // Every press counts, and a wiped store gets its first-run values at the next activation.
    Menu m(true);
    m.w.frames(1);
    m.w.press("E");
    m.w.press("E");
    EXPECT_EQ(m.w.eng.prefs().getInt(keys::Coins), 1400 + 2 * 14000);
    // The wipe takes the FirstRun mark too, so the next activation writes the defaults again:
    // Coins goes back to 1400 from 29400.
    m.w.press("H");
    m.holder->setActive(false);
    m.holder->setActive(true);
    EXPECT_EQ(m.w.eng.prefs().getInt(keys::Coins), 1400);
    EXPECT_EQ(m.w.eng.prefs().getInt(keys::FirstRun), 3);
}

TEST(MainUtility, LoadLevelLoadsAsynchronouslyAndAnUnknownNameStaysPut) {
    Menu m;
    // Counted after activation, so only lines logged from the refused load on make the difference.
    // "Moon_Car" is not in the world's build list.
    const size_t before = m.w.logLines();
    m.util->LoadLevel("Moon_Car");
    m.w.frames(3);
    EXPECT_EQ(m.w.logLines(), before + 1);
    EXPECT_FALSE(m.loading->activeSelf());

    m.util->LoadLevel("Day_Car");
    m.util->LoadLevel("menu");  // ignored while the first load runs
    EXPECT_TRUE(m.loading->activeSelf());
    // The load may span several frames, so step until the scene changes; the limit of 20 keeps a
    // stuck load from hanging the test.
    for (int i = 0; i < 20 && m.w.sceneName() == "Garage"; ++i) m.w.frames(1);
    EXPECT_EQ(m.w.sceneName(), "Day_Car");
    // Twenty more frames would bring up "menu" if the second request had been queued rather than
    // dropped.
    m.w.frames(20);
    EXPECT_EQ(m.w.sceneName(), "Day_Car");
}

TEST(MainUtility, OpenUrlHandsAddressesToTheBrowserAndExitQuits) {
    Menu m;
    m.util->OpenURL("https://example.org/skyway");
    EXPECT_EQ(m.w.platform->openedUrls, std::vector<std::string>{"https://example.org/skyway"});
    m.util->Exit();
    EXPECT_TRUE(m.w.platform->quitRequested());
}

TEST(MainMenu, LoadLevelShowsLoadingAndLoadsAtOnceUnlessTheNameIsUnknown) {
    World w("Garage");
    auto* loading = w.make("Loading");
    loading->setActive(false);
    auto* menu = w.make("Menu")->addComponent<game::MainMenu>();
    menu->Loading = loading;
    const size_t before = w.logLines();
    menu->LoadLevel("Dusk_Car");
    w.frames(1);
    EXPECT_EQ(w.logLines(), before + 1);
    EXPECT_FALSE(loading->activeSelf());
    menu->LoadLevel("Day_Car");
    // Checked before the frame runs: the switch to the new scene takes the old one's objects with
    // it, and loading points at one of them.
    EXPECT_TRUE(loading->activeSelf());
    w.frames(1);
    EXPECT_EQ(w.sceneName(), "Day_Car");
    // The old scene's component went with it; the new scene's menu quits.
    w.make("Menu")->addComponent<game::MainMenu>()->Exit();
    EXPECT_TRUE(w.platform->quitRequested());
}

}  // namespace
