// Checkpoints and recovery: saving the car's place, reset, revive after a failure, freeze.
#include "level_fixture.h"

using namespace gameplaytest;

namespace {
const sky::Vec3 kMarker{10, 0, 10};  // the checkpoint marker's place in the scene
// The marker is turned by 45 degrees so that a reset which restored only the position would be
// caught.
const sky::Quat kMarkerRotation = sky::Quat::euler({0, 45, 0});
}  // namespace

TEST(Recovery, ResetBeforeAnyCheckpointHoldsTheCarAtTheMarkerForATenthOfASecond) {
    Level level(onLevel(1));
    level.body()->setVelocity({8, 0, 0});
    // Three frames at this speed carry the car away from its start, so the reset has both a place
    // and a velocity to undo.
    level.frames(3);
    level.gm().resetPosition();
    EXPECT_TRUE(near(level.car()->transform().position(), kMarker));
    EXPECT_TRUE(near(level.car()->transform().rotation(), kMarkerRotation));
    EXPECT_TRUE(level.body()->kinematic());
    // The hold is checked on both sides of its end: still held after 0.05 s, released after 0.15
    // s. The velocity must be zero on release, or the car would shoot off with the 8 it had
    // before.
    level.seconds(0.05f);
    EXPECT_TRUE(level.body()->kinematic());
    EXPECT_TRUE(near(level.car()->transform().position(), kMarker));
    level.seconds(0.1f);
    EXPECT_FALSE(level.body()->kinematic());
    EXPECT_TRUE(near(level.body()->velocity(), {0, 0, 0}));
    EXPECT_TRUE(near(level.body()->angularVelocity(), {0, 0, 0}));
}

TEST(Recovery, CheckpointSavesTheCarsPlaceAndShowsTheNoticeForOneSecond) {
    Level level(onLevel(1));
    level.car()->transform().setPositionAndRotation({4, 1, 30}, sky::Quat::euler({0, 10, 0}));
    level.gm().checkPointReached();
    // The saver object takes on the car's place, and a later reset reads it from there. Before any
    // checkpoint, a reset uses the marker's own place.
    EXPECT_TRUE(near(level.position("/CheckPointSaver"), {4, 1, 30}));
    EXPECT_TRUE(level.shown("/Canvas/CheckPointSavedPanel"));
    level.seconds(1.1f);
    EXPECT_FALSE(level.shown("/Canvas/CheckPointSavedPanel"));

    // The car is moved on after saving, so a reset that used its present place would leave it at
    // 80 and not bring it back to 30.
    level.car()->transform().setPosition({4, 1, 80});
    level.gm().resetPosition();
    EXPECT_TRUE(near(level.car()->transform().position(), {4, 1, 30}));
    EXPECT_TRUE(near(level.car()->transform().rotation(), sky::Quat::euler({0, 10, 0})));
}

TEST(Recovery, ReviveAfterAFailurePutsTheCarBackStandingStill) {
    Level level(onLevel(2, [](sky::PrefStore& p) { p.setFloat(keys::Volume, 1.0f); }));
    auto& gm = level.gm();
    level.car()->transform().setPosition({3, 1, 40});
    gm.checkPointReached();
    level.car()->transform().setPosition({3, -20, 90});
    level.body()->setVelocity({0, -15, 12});
    // The car is falling and spinning when it fails, so leftover motion would show after the
    // revive.
    level.body()->setAngularVelocity({2, 0, 1});
    level.touch(level.trigger("Death"));
    // 4.6 s is when the failed panel is up after a death plane touch. The rest of the test needs
    // it open, hence the assertion.
    level.seconds(4.6f);
    ASSERT_TRUE(level.shown("/Canvas/LevelFailedPanel"));

    gm.resetPositionAfterVideoAd();
    EXPECT_TRUE(near(level.car()->transform().position(), {3, 1, 40}));
    // Unlike a plain reset, a revive has no short hold: the car is free at once. Both velocities
    // must therefore be cleared in the same call.
    EXPECT_FALSE(level.body()->kinematic());
    EXPECT_TRUE(near(level.body()->velocity(), {0, 0, 0}));
    EXPECT_TRUE(near(level.body()->angularVelocity(), {0, 0, 0}));
    EXPECT_FALSE(level.shown("/Canvas/LevelFailedPanel"));
    EXPECT_TRUE(level.shown("/Canvas/ReviveButton"));
    EXPECT_FLOAT_EQ(sky::AudioListener::globalVolume(), 1.0f);
    EXPECT_FALSE(gm.isGameOver);
    EXPECT_TRUE(level.car()->child(2)->activeSelf());  // the under-water effect stays
    // Two frames of physics run to show that the old fall and spin do not come back once the body
    // moves freely.
    level.frames(2);
    EXPECT_TRUE(near(level.body()->velocity(), {0, 0, 0}, 0.05f));

    level.touch(level.trigger("Death"));  // a later death plane fails the level again
    EXPECT_TRUE(gm.isGameOver);
}

TEST(Recovery, FreezeThenResetLeavesTheRealCarHiddenAtTheCheckpoint) {
    Level level(onLevel(1));
    level.car()->transform().setPositionAndRotation({3, 1, 3}, sky::Quat::euler({0, 30, 0}));
    level.gm().freezeCar();
    EXPECT_FALSE(level.car()->activeSelf());
    EXPECT_TRUE(level.body()->kinematic());
    EXPECT_TRUE(level.shown("/FakeCar"));
    EXPECT_TRUE(near(level.position("/FakeCar"), {3, 1, 3}));
    EXPECT_TRUE(near(level.at("/FakeCar")->transform().rotation(), sky::Quat::euler({0, 30, 0})));

    level.gm().resetPosition();
    level.seconds(0.2f);
    EXPECT_FALSE(level.car()->activeSelf());
    EXPECT_TRUE(near(level.car()->transform().position(), kMarker));
    EXPECT_TRUE(near(level.position("/FakeCar"), {3, 1, 3}));
}

TEST(Recovery, UnderWaterEffectIsTheCarsThirdChild) {
    Level level(onLevel(1));
    level.gm().carUnderWater();
    // Children are counted from zero, so the third is child 2. The order of the car's children
    // matters: putting one in front would switch on the wrong object.
    EXPECT_TRUE(level.car()->child(2)->activeSelf());
    level.gm().carOutOfWater();
    EXPECT_FALSE(level.car()->child(2)->activeSelf());
}
