// Level outcome: coins and reward, the level-complete and level-failed sequences with their waits, the
// rating rule, restart and next level, the message for the menu.
#include "level_fixture.h"

#include "engine/anim/particle_system.h"
#include "game/state/wallet.h"
#include "game/gameplay/level_complete_panel.h"
#include "game/gameplay/rate_us_panel.h"
#include "game/state/cross_scene_flags.h"

using namespace gameplaytest;

// The reward is paid as soon as levelCompleteFunction is called, and the rest follows as game time
// is advanced. The checks are therefore written in time order, and each call to seconds adds to
// the waits before it.
TEST(LevelComplete, PaysFiftyPerCoinAndRunsItsStepsOnTime) {
    struct Case {
        int single, twice, triple, reward;
    };
    // Seven single, one double and one triple pickup make 7 + 2 + 3 = 12 coins, and 12 * 50 = 600.
    // The second case finishes without a coin: the whole sequence has to run the same way with a
    // reward of 0.
    for (const Case& c : {Case{7, 1, 1, 600}, Case{0, 0, 0, 0}}) {
        SCOPED_TRACE(c.reward);
        Level level(onLevel(3, [](sky::PrefStore& p) {
            p.setInt(keys::Coins, 100);
            p.setInt(keys::DayLevelsCompleted, 3);
        }));
        auto& gm = level.gm();
        for (int i = 0; i < c.single; ++i) gm.coinPickup();
        for (int i = 0; i < c.twice; ++i) gm.doublecoinPickup();
        for (int i = 0; i < c.triple; ++i) gm.trippleCoinPickup();
        EXPECT_EQ(level.prefs().getInt(keys::Coins), 100);  // nothing paid before the finish

        // No frame runs between this call and the first wait below, so the payment, the labels,
        // the camera switch and the celebration must all be done by the time it returns.
        gm.levelCompleteFunction();
        EXPECT_EQ(gm.levelReward, c.reward);
        EXPECT_EQ(level.text("/Canvas/Labels/LevelReward"), std::to_string(c.reward));
        EXPECT_EQ(level.prefs().getInt(keys::Coins), 100 + c.reward);
        EXPECT_EQ(level.text("/Canvas/Labels/TotalCash"), std::to_string(100 + c.reward));
        EXPECT_TRUE(level.body()->kinematic());
        EXPECT_TRUE(level.at("/Confetti0")->getComponent<sky::ParticleSystem>()->isPlaying());
        EXPECT_TRUE(level.at("/Character1")->getComponent<sky::Animator>()->getBool("happy"));
        EXPECT_TRUE(level.shown("/LevelCompleteCamera"));
        EXPECT_FALSE(level.shown("/RigCamera"));
        EXPECT_FALSE(level.shown("/Canvas/RigControls"));
        EXPECT_FALSE(level.shown("/LevelCompleteCube"));

        // The checks fall 4.9, 5.1 and 6.5 s after the finish. The ads screen must open between
        // the first two, and must have given way to the complete panel by the third.
        level.seconds(4.9f);
        EXPECT_FALSE(level.shown("/Canvas/AdsLoadingScreen"));
        level.seconds(0.2f);
        EXPECT_TRUE(level.shown("/Canvas/AdsLoadingScreen"));
        EXPECT_FALSE(level.shown("/Canvas/LevelCompletePanel"));
        level.seconds(1.4f);
        EXPECT_FALSE(level.shown("/Canvas/AdsLoadingScreen"));
        EXPECT_TRUE(level.shown("/Canvas/LevelCompletePanel"));
        // The day's counter goes from the 3 stored at the start to 4. LevelsCompleted was not set,
        // so it reads as 0 and becomes 1.
        EXPECT_EQ(level.prefs().getInt(keys::DayLevelsCompleted), 4);
        EXPECT_EQ(level.prefs().getInt(keys::LevelsCompleted), 1);

        // Doubling pays the same reward a second time on top of the first: 700 + 600 = 1300 in the
        // store, while the reward label shows the total of 1200. With a reward of 0 the coins stay
        // at 100, but the panels must still change over.
        gm.doubleCoinsOnRewardedAd();
        EXPECT_EQ(level.text("/Canvas/Labels/NewLevelReward"), std::to_string(2 * c.reward));
        EXPECT_EQ(level.prefs().getInt(keys::Coins), 100 + 2 * c.reward);
        EXPECT_EQ(level.text("/Canvas/Labels/TotalCashDouble"), std::to_string(100 + 2 * c.reward));
        EXPECT_FALSE(level.shown("/Canvas/LevelCompletePanel/InnerPanel"));
        EXPECT_TRUE(level.shown("/Canvas/DoubleRewardPanel"));
    }
}

// The finish touched again during the celebration pays nothing more, and the sequence that goes on is
// still the one a restart ends: no complete panel opens over the new run. The sequence's operation
// called on its own (a binding, a scenario's call) pays once as well.
TEST(LevelComplete, TouchedAgainPaysOnceAndRestartStillEndsTheSequence) {
    // Coins start at 100 and one single pickup is worth 50, so each finish that really pays moves
    // the store by exactly 50.
    Level level(onLevel(3, [](sky::PrefStore& p) { p.setInt(keys::Coins, 100); }));
    auto& gm = level.gm();
    gm.coinPickup();
    gm.levelCompleteFunction();
    // One second in, the celebration is still running and the ads screen has not opened, so the
    // second call meets a sequence in progress.
    level.seconds(1.0f);
    gm.levelCompleteFunction();
    EXPECT_EQ(level.prefs().getInt(keys::Coins), 150);
    gm.restartButton("");
    // Seven seconds outlast the whole sequence, which shows its panel within 6.5 s. A sequence
    // that survived the restart would have opened the panel and counted the level by now.
    level.seconds(7.0f);
    EXPECT_FALSE(level.shown("/Canvas/LevelCompletePanel"));
    EXPECT_EQ(level.prefs().getInt(keys::LevelsCompleted), 0);

    gm.coinPickup();
    std::string err;
    // Calling the operation by name goes round levelCompleteFunction. Both calls must succeed, but
    // only the first may pay: 150 + 50 = 200, not 250.
    for (int i = 0; i < 2; ++i) EXPECT_TRUE(sky::Registry::call(gm, "levelComplete", sky::Arg{}, err)) << err;
    EXPECT_EQ(level.prefs().getInt(keys::Coins), 200);
    // Two finishes have paid, the one before the restart and the one called by name, and there is
    // one log line for each. The repeated calls add none.
    EXPECT_EQ(level.logCount("Level Complete"), 2u);
}

// The controller pays; the panel only shows. A panel object that lost its component costs the player
// nothing and says what is missing.
TEST(LevelComplete, APanelWithoutItsComponentStillPaysBothHalves) {
    Level level(onLevel(3, [](sky::PrefStore& p) { p.setInt(keys::Coins, 100); }));
    auto& gm = level.gm();
    // Only the component goes; the panel object stays in the scene, which is why it can still be
    // shown further down.
    sky::destroy(gm.levelCompletePanel->getComponent<game::LevelCompletePanel>());
    level.frames(1);
    gm.coinPickup();
    gm.levelCompleteFunction();
    EXPECT_EQ(level.prefs().getInt(keys::Coins), 150);
    EXPECT_EQ(level.text("/Canvas/Labels/LevelReward"), "");  // nothing writes it
    level.seconds(7.0f);
    EXPECT_TRUE(level.shown("/Canvas/LevelCompletePanel"));
    gm.doubleCoinsOnRewardedAd();
    // The finish took 100 to 150 and the doubling adds another 50, although no component was there
    // to write the labels.
    EXPECT_EQ(level.prefs().getInt(keys::Coins), 200);
    EXPECT_TRUE(level.logHas("levelCompletePanel \"LevelCompletePanel\" has no LevelCompletePanel component"));
}

// Of the levels tried, 4 and 14 ask only while the player has not rated, 9 and 19 ask even after
// that, and 0, 5 and 10 do not ask.
TEST(LevelComplete, RatingRule) {
    struct Case {
        int level, rated;
        bool panel;
    };
    const Case cases[] = {{4, 0, true},  {4, 1, false}, {14, 0, true}, {14, 1, false}, {9, 0, true},
                          {9, 1, true},  {19, 1, true}, {5, 0, false}, {0, 0, false},  {10, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " rated " << c.rated);
        Level level(onLevel(1));
        // The level was started as 1 and the store is changed afterwards, so the rule has to look
        // at the stored level when it is called.
        level.prefs().setInt(keys::LevelToPlay, c.level);
        level.prefs().setInt(keys::RateUsButtonClicked, c.rated);
        // A time scale other than 1 makes the reset visible. It must go back to 1 in every case,
        // also when no panel opens.
        level.eng.time().timeScale = 0.5f;
        level.gm().showRatingPanel();
        EXPECT_EQ(level.shown("/Canvas/RateUsPanel"), c.panel);
        EXPECT_FLOAT_EQ(level.eng.time().timeScale, 1.0f);
        // Each shown() counts as 0 or 1, so the sum says how many tiles are up. Exactly one of the
        // two belongs to an open panel; which one is left open here.
        int tiles = level.shown("/Canvas/RateUsPanel/RateTile0") + level.shown("/Canvas/RateUsPanel/RateTile1");
        EXPECT_EQ(tiles, c.panel ? 1 : 0);
    }
}

TEST(LevelComplete, RateUsYesOpensTheStorePageAndRemembersIt) {
    // Level 4 with nothing rated is a case in which RatingRule expects the panel, so there is one
    // for the Yes button to close.
    Level level(onLevel(4));
    level.gm().showRatingPanel();
    level.gm().onRateUsYesButtonClick();
    auto& platform = static_cast<sky::TestPlatform&>(level.eng.platform());
    ASSERT_EQ(platform.openedUrls.size(), 1u);
    EXPECT_EQ(platform.openedUrls[0], level.gm().rateUsComponent()->storePageAddress);
    // This is the same key that RatingRule sets through its rated column, so from now on levels
    // such as 4 and 14 do not ask again.
    EXPECT_EQ(level.prefs().getInt(keys::RateUsButtonClicked), 1);
    EXPECT_FALSE(level.shown("/Canvas/RateUsPanel"));
}

// Times count from the first touch: the second touch comes at 1 s, nothing may show at 2.9 s, the
// ads screen is up at 3.2 s and the failed panel at 4.6 s.
TEST(LevelFailed, ADoubleDeathPlaneTouchStartsOneFailure) {
    Level level(onLevel(2, [](sky::PrefStore& p) {
        p.setInt(keys::Coins, 250);
        p.setFloat(keys::Volume, 1.0f);
    }));
    auto* death = level.trigger("Death");
    level.touch(death);
    EXPECT_TRUE(level.gm().isGameOver);
    EXPECT_FALSE(level.shown("/Canvas/ReviveButton"));
    EXPECT_TRUE(level.car()->child(2)->activeSelf());  // under-water effect
    level.seconds(1);
    level.touch(death);
    // Both touches are logged, so the second one did reach the controller. What must not happen
    // twice is the failure sequence.
    EXPECT_EQ(level.logCount("Car Triggered With Death Plane"), 2u);

    level.seconds(1.9f);
    EXPECT_FALSE(level.body()->kinematic());  // the car keeps moving under physics meanwhile
    EXPECT_FALSE(level.shown("/Canvas/AdsLoadingScreen"));
    level.seconds(0.3f);
    EXPECT_TRUE(level.shown("/Canvas/AdsLoadingScreen"));
    level.seconds(1.4f);
    EXPECT_FALSE(level.shown("/Canvas/AdsLoadingScreen"));
    EXPECT_TRUE(level.shown("/Canvas/LevelFailedPanel"));
    EXPECT_EQ(level.text("/Canvas/Labels/FailedCoins"), "250");
    // The stored volume is 1, so the silence comes from the failed panel's step and not from the
    // player's setting.
    EXPECT_FLOAT_EQ(sky::AudioListener::globalVolume(), 0.0f);
    EXPECT_TRUE(level.body()->kinematic());
    EXPECT_EQ(level.prefs().getInt(keys::Coins), 250);

    // A second sequence would show the panel again 1 s later.
    level.at("/Canvas/LevelFailedPanel")->setActive(false);
    // The panel was hidden at 4.6 s. A sequence begun by the second touch would bring it back at
    // about 5.6 s, and this wait runs to 6.1 s.
    level.seconds(1.5f);
    EXPECT_FALSE(level.shown("/Canvas/LevelFailedPanel"));
}

TEST(Restart, PanelClosedByTheFromText) {
    struct Case {
        const char* from;
        const char* closed;  // nullptr: no panel closed
    };
    // The text is compared with case: "pause" closes no panel, yet the rest of the restart must
    // still take place.
    const Case cases[] = {{"Pause", "/Canvas/PausePanel"},
                          {"Complete", "/Canvas/LevelCompletePanel"},
                          {"Fail", "/Canvas/LevelFailedPanel"},
                          {"pause", nullptr}};
    const char* panels[] = {"/Canvas/PausePanel", "/Canvas/LevelCompletePanel", "/Canvas/LevelFailedPanel"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        Level level(onLevel(2, [](sky::PrefStore& p) { p.setFloat(keys::Volume, 1.0f); }));
        auto& gm = level.gm();
        // All three panels are opened at once, so closing the wrong one, or more than one, shows
        // up.
        for (const char* p : panels) level.at(p)->setActive(true);
        // Everything a restart has to undo is put out of place first: coins, the game-over state,
        // a held car far from the start, silence. Otherwise the checks below could pass on values
        // that were never changed.
        gm.coinPickup();
        gm.GameOver();
        level.body()->setKinematic(true);
        level.car()->transform().setPosition({50, 0, 0});
        sky::AudioListener::setGlobalVolume(0.0f);
        // The handle is taken before the restart so that the end of the old level object can be
        // told from the arrival of the new one, which replaces it in levelClone.
        sky::Ref<sky::SceneObject> oldLevel = gm.levelClone;

        gm.restartButton(c.from);
        level.frames(1);
        for (const char* p : panels)
            EXPECT_EQ(level.shown(p), !(c.closed && std::string_view(p) == c.closed)) << p;
        EXPECT_EQ(gm.gamePlayCoins, 0);
        EXPECT_FALSE(gm.isGameOver);
        EXPECT_FALSE(oldLevel.alive());
        EXPECT_TRUE(gm.levelClone.alive());
        // One frame has already run with the car free again, so the start position is compared
        // with a small tolerance.
        EXPECT_TRUE(near(level.car()->transform().position(), {0, 1, 0}, 0.05f));
        EXPECT_FALSE(level.body()->kinematic());
        EXPECT_TRUE(level.shown("/Canvas/ReviveButton"));
        EXPECT_FLOAT_EQ(sky::AudioListener::globalVolume(), 1.0f);
    }
}

TEST(NextLevel, AfterLevelFiveGoesOnToLevelSix) {
    Level level(onLevel(5));
    auto& gm = level.gm();
    gm.levelCompleteFunction();
    level.seconds(7);
    // A coin picked up after the finish leaves a count above zero for the next level to clear.
    gm.coinPickup();
    sky::Ref<sky::SceneObject> oldLevel = gm.levelClone;
    sky::SceneObject* car = level.car();

    gm.onNextLevelClick();
    level.frames(1);
    EXPECT_EQ(level.prefs().getInt(keys::LevelToPlay), 6);
    EXPECT_EQ(gm.levelToPlayPreference, 6);
    // The stored level counts from 0 and the label from 1, so index 6 is shown as level 7.
    EXPECT_EQ(level.text("/Canvas/Labels/LevelNumber"), "Level 7: Track 7");
    EXPECT_FALSE(oldLevel.alive());
    EXPECT_TRUE(gm.levelClone.alive());
    EXPECT_EQ(level.car(), car);  // the same car, moved back
    EXPECT_TRUE(near(car->transform().position(), {0, 1, 0}, 0.05f));
    EXPECT_TRUE(near(level.position("/FinalPoint"), {0, 0, 106}));
    EXPECT_EQ(gm.gamePlayCoins, 0);
    EXPECT_FALSE(level.shown("/Canvas/LevelCompletePanel"));
    // The cube, the cameras and the character's animation were all switched by the finish; the
    // next level has to put each of them back.
    EXPECT_TRUE(level.shown("/LevelCompleteCube"));
    EXPECT_FALSE(level.shown("/LevelCompleteCamera"));
    EXPECT_TRUE(level.shown("/RigCamera"));
    EXPECT_FALSE(level.at("/Character0")->getComponent<sky::Animator>()->getBool("happy"));

    // The new run may complete again.
    gm.levelCompleteFunction();
    // Within one run a repeated finish is ignored. A second log line here shows that going to the
    // next level lifts that block.
    EXPECT_EQ(level.logCount("Level Complete"), 2u);
}

TEST(NextLevel, AfterTheLastLevelReturnsToTheMenu) {
    Level level(onLevel(19));
    level.gm().onNextLevelClick();
    level.frames(1);
    // Index 19 is the last level, so the stored value must stay where it is and not move on to 20.
    EXPECT_EQ(level.prefs().getInt(keys::LevelToPlay), 19);
    EXPECT_EQ(level.eng.scenes().active()->name(), "menu");
}

TEST(NextLevel, WithoutAMenuInTheBuildListLogsAndStays) {
    Level level(onLevel(19));
    // With an empty build list there is no menu scene to load. The button must then leave the
    // player in the current scene with a log line.
    level.eng.scenes().setBuildList({});
    level.gm().onNextLevelClick();
    level.frames(1);
    EXPECT_TRUE(level.logHas("cannot return to the menu"));
    EXPECT_EQ(level.eng.scenes().active()->name(), "gameplay_test");
}

TEST(Menus, PauseHoldsTheCarAndResumeRestoresTheStoredVolume) {
    Level level(onLevel(1, [](sky::PrefStore& p) { p.setFloat(keys::Volume, 1.0f); }));
    auto& gm = level.gm();
    gm.onPauseButtonClick();
    EXPECT_TRUE(level.body()->kinematic());
    EXPECT_TRUE(level.shown("/Canvas/PausePanel"));
    EXPECT_FLOAT_EQ(sky::AudioListener::globalVolume(), 0.0f);
    // As with the rating panel, exactly one of the two tiles may be up.
    EXPECT_EQ(level.shown("/Canvas/PausePanel/PauseTile0") + level.shown("/Canvas/PausePanel/PauseTile1"), 1);
    gm.onResumeButtonClick();
    EXPECT_FALSE(level.body()->kinematic());
    EXPECT_FALSE(level.shown("/Canvas/PausePanel"));
    EXPECT_FLOAT_EQ(sky::AudioListener::globalVolume(), 1.0f);
}

TEST(Menus, MessageForTheMenuSetsTheFlagOnlyForZeroAndOne) {
    Level level(onLevel(1));
    auto* flags = level.scene().create("Flags")->addComponent<game::dontDestroyOnLoad>();
    struct Case {
        int message;
        bool before, after;
    };
    // Message 1 raises the flag and 0 lowers it, each starting from the opposite value. Message 2
    // is tried from both values and must leave the flag as it found it.
    for (const Case& c : {Case{1, false, true}, Case{0, true, false}, Case{2, true, true}, Case{2, false, false}}) {
        flags->comingFromGamePlay = c.before;
        level.gm().sendMessageToMainScreen(c.message);
        // The number itself is stored whatever it is, also for 2, which does not touch the flag.
        EXPECT_EQ(level.prefs().getInt(keys::ScreenToOpenOnMainScreen), c.message);
        EXPECT_EQ(flags->comingFromGamePlay, c.after) << c.message;
    }
}
