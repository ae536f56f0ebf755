// The car's trigger handler: the nine trigger tags (a death plane also rumbles the gamepad), a finish touched twice, a coin entered through the
// physics world, registration, and the stunt spin's tumble.
#include "level_fixture.h"

#include "engine/physics/colliders.h"

using namespace gameplaytest;

// Each row calls the handler directly through touch(), so collision detection plays no part and a
// failure points at the tag's own effects. Tag and object name are separate inputs because the
// handler looks at both.
TEST(CarTriggers, EachTagDoesItsOwnRow) {
    struct Case {
        const char* tag;
        const char* name;
        int coins;                 // run coins afterwards
        bool triggerActive;        // the trigger object afterwards
        const char* line;          // log line written, or nullptr
        bool underWater, gameOver, controllerEnabled;
    };
    // The two "Car Animation Player" rows share a tag and differ only in name: both take control
    // from the player, but only the Level 1 cube writes a line. The "Death" row expects the water
    // effect as well as game over.
    const Case cases[] = {
        {"coin", "Coin", 1, false, nullptr, false, false, true},
        {"double coin", "Coin", 2, false, nullptr, false, false, true},
        {"tripple coin", "Coin", 3, false, nullptr, false, false, true},
        {"Level Complete", "Finish", 0, true, "Level Complete", false, false, true},
        {"bomb", "Bomb", 0, true, "Triggered With Bomb", false, false, true},
        {"Under Water", "Water", 0, true, "Car Entered In Water", true, false, true},
        {"Death", "Plane", 0, true, "Car Triggered With Death Plane", true, true, true},
        {"Check Point", "CP", 0, false, "Check Point Reached", false, false, true},
        {"Car Animation Player", "Level 1 Animation Cube", 0, true, "Level 1 Car Animation", false, false, false},
        {"Car Animation Player", "Stunt Cube", 0, true, nullptr, false, false, false},
        {"Coin", "Coin", 0, true, nullptr, false, false, true},  // tags compare exactly
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tag << " / " << c.name);
        // A fresh level per row keeps coins, game over and a disabled controller from leaking into
        // the next row.
        Level level(onLevel(1));
        // A known spot away from the spawn, so the checkpoint row can tell a saved position from a
        // default one.
        level.car()->transform().setPosition({2, 1, 20});
        const size_t linesBefore = level.eng.log().lines().size();
        const size_t rumblesBefore = level.eng.input().rumbleRequests().size();
        auto* trigger = level.trigger(c.tag, c.name);
        level.touch(trigger);
        // Only a death plane shakes the gamepad (landings and rails are the level's GamepadRumble).
        EXPECT_EQ(level.eng.input().rumbleRequests().size(), rumblesBefore + (c.gameOver ? 1 : 0));
        EXPECT_EQ(level.gm().gamePlayCoins, c.coins);
        EXPECT_EQ(trigger->activeSelf(), c.triggerActive);
        // Rows without a line only rule out the Level 1 animation message here, so other logging
        // does not fail them.
        if (c.line) {
            EXPECT_EQ(level.logCount(c.line), 1u);
        } else {
            EXPECT_FALSE(level.logHas("Level 1 Car Animation"));
        }
        // Children are looked up by index, so reordering the car template's children breaks this
        // check and the Pos lookup below.
        EXPECT_EQ(level.car()->child(2)->activeSelf(), c.underWater);
        EXPECT_EQ(level.gm().isGameOver, c.gameOver);
        EXPECT_EQ(level.gm().carController()->enabled(), c.controllerEnabled);
        if (std::string_view(c.tag) == "Check Point") {
            EXPECT_TRUE(near(level.position("/CheckPointSaver"), {2, 1, 20}));
            auto* pos = level.car()->child(1);  // Pos
            ASSERT_EQ(pos->childCount(), 1u);
            EXPECT_EQ(pos->child(0)->name(), "CheckpointEffect");
            EXPECT_TRUE(near(pos->child(0)->transform().position(), {2, 3, 20}));  // at Pos2
        }
        if (std::string_view(c.tag) == "Coin") {
            EXPECT_EQ(level.eng.log().lines().size(), linesBefore);
        }
    }
}

TEST(CarTriggers, AFinishTouchedTwiceIsPaidOnce) {
    Level level(onLevel(2, [](sky::PrefStore& p) { p.setInt(keys::Coins, 0); }));
    level.gm().coinPickup();
    auto* finish = level.trigger("Level Complete", "Finish");
    level.touch(finish);
    level.seconds(2);
    // The second touch lands two seconds into the completion sequence; the seven seconds after it
    // give a wrongly repeated payout time to show up.
    level.touch(finish);
    level.seconds(7);
    EXPECT_EQ(level.prefs().getInt(keys::Coins), 50);
    EXPECT_EQ(level.logCount("Level Complete"), 1u);
    EXPECT_EQ(level.prefs().getInt(keys::LevelsCompleted), 1);

    // The restart has to clear whatever blocked the second payment. The finish object was created
    // in the scene by the test and is used again afterwards.
    level.gm().restartButton("Complete");  // a new run pays again
    level.gm().coinPickup();
    level.touch(finish);
    // With one coin picked up again the second run adds the same amount, 50 + 50 = 100. No frame
    // runs after the touch, so the payout has to be stored within the trigger call itself.
    EXPECT_EQ(level.prefs().getInt(keys::Coins), 100);
}

TEST(CarTriggers, AnimationTriggerNeedsATweenComponentOnTheCar) {
    Level level(onLevel(1));
    // No frame runs before the touch, so the handler must already see the component as gone. If it
    // disabled the controller anyway, there would be no tween to carry the car.
    sky::destroy(level.car()->getComponent<sky::TweenComponent>());
    level.touch(level.trigger("Car Animation Player", "Level 1 Animation Cube"));
    EXPECT_TRUE(level.gm().carController()->enabled());
    EXPECT_FALSE(level.logHas("Level 1 Car Animation"));

    // Handing control back when it was never taken must leave the controller enabled.
    level.handler().restoreControl();
    EXPECT_TRUE(level.gm().carController()->enabled());
}

TEST(CarTriggers, RestoreControlGivesTheCarBack) {
    Level level(onLevel(1));
    level.touch(level.trigger("Car Animation Player", "Stunt"));
    // Set by hand, so the check below proves that restoreControl() clears the flag whether or not
    // the trigger set it.
    level.handler().startRotation = true;
    ASSERT_FALSE(level.gm().carController()->enabled());
    level.handler().restoreControl();
    EXPECT_TRUE(level.gm().carController()->enabled());
    EXPECT_FALSE(level.handler().startRotation);
}

TEST(CarTriggers, ACoinEnteredThroughPhysicsCountsOnce) {
    Level level(onLevel(1));
    auto* coin = level.trigger("coin", "Coin");
    // The coin sits right on the car and touch() is never called, so only the physics overlap can
    // deliver the trigger event.
    coin->transform().setPosition(level.car()->transform().position());
    auto* box = coin->addComponent<sky::BoxCollider>();
    box->isTrigger = true;
    box->size = sky::Extent3{1, 1, 1};
    level.frames(3);
    EXPECT_EQ(level.gm().gamePlayCoins, 1);
    EXPECT_FALSE(coin->activeSelf());
    // The coin is still at the same place but inactive; more physics steps must not count it
    // again.
    level.frames(3);
    EXPECT_EQ(level.gm().gamePlayCoins, 1);
}

TEST(CarTriggers, TheFirstLiveHandlerStaysRegistered) {
    Level level(onLevel(1));
    auto* first = &level.handler();
    EXPECT_EQ(game::CarCollisionController::instance.get(), first);
    auto* second = sky::instantiate(*level.gm().vehiclesFromGarage[1], {30, 1, 0}, {});
    EXPECT_EQ(game::CarCollisionController::instance.get(), first);
    sky::destroy(level.car());
    level.frames(1);
    // The second car still exists, yet the registration does not pass to it. The slot stays empty
    // until a new handler starts up, which is what the third car shows.
    EXPECT_FALSE(game::CarCollisionController::instance.alive());
    auto* third = sky::instantiate(*level.gm().vehiclesFromGarage[0], {60, 1, 0}, {});
    EXPECT_EQ(game::CarCollisionController::instance.get(), third->getComponent<game::CarCollisionController>());
    (void)second;
}

// The quaternion's x and y components are used directly as degrees. For attitude {30, 40, 0} they
// are about 0.243 and 0.330, so the car turns slightly even at rotateSpeed 0. From {0, 0, 0} at
// speed 90, a 1/60 s frame gives a pure 1.5 degree roll.
TEST(CarSpin, TurnsByTheRawQuaternionComponentsAndRotateSpeed) {
    struct Case {
        sky::Vec3 attitude;  // Euler degrees
        float rotateSpeed;
    };
    for (const Case& c : {Case{{30, 40, 0}, 0}, Case{{0, 0, 0}, 90}, Case{{10, -20, 5}, 180}}) {
        SCOPED_TRACE(c.rotateSpeed);
        Level level(onLevel(1));
        level.body()->setKinematic(true);  // only the spin turns the car
        auto& spin = level.handler();
        spin.rotateSpeed = c.rotateSpeed;
        const sky::Quat q = sky::Quat::euler(c.attitude);
        level.car()->transform().setRotation(q);
        level.frames(1);
        EXPECT_TRUE(sameRotation(level.car()->transform().rotation(), q));  // off: no turn

        spin.startRotation = true;
        level.frames(1);
        const float dt = level.eng.time().deltaTime;
        // Multiplying on the right applies the turn about the car's own axes; swapping the
        // operands would turn it about the world's.
        const sky::Quat expected = q * sky::Quat::euler({q.x, q.y, c.rotateSpeed * dt});
        // near() accepts rotations up to about 5 degrees apart, too coarse to tell a single
        // frame's turn from none, hence the component-wise comparison.
        EXPECT_TRUE(sameRotation(level.car()->transform().rotation(), expected));
        if (c.rotateSpeed == 0) {  // it still tumbles
            EXPECT_FALSE(sameRotation(level.car()->transform().rotation(), q, 1e-3f));
        }
    }
}
