// Level start-up: spawn from the stored keys, settings indicators, driving layouts, the first level's
// intro, bad stored indices, in-level settings and the steering customization.
#include "level_fixture.h"

#include "engine/render/mesh_renderer.h"
#include "engine/ui/input_field.h"
#include "engine/vehicle/touch_controls.h"
#include "engine/vehicle/vehicle_camera.h"
#include "game/gameplay/customize_panel.h"
#include "game/common/scene_helpers.h"

using namespace gameplaytest;

// The lambda fills the store for this run, and the checks then read what start-up built from it.
// Level numbers count from zero in the store and from one on screen, so the stored 3 must appear
// as "Level 4".
TEST(StartUp, SpawnsTheStoredCarAndLevelAtTheirMarkers) {
    Level level([](sky::PrefStore& p) {
        p.setInt(keys::CarID, 1);
        p.setInt(keys::carOwnedKey(1), keys::kCarOwned);
        p.setInt(keys::LevelToPlay, 3);
        p.setInt(keys::Sound, 1);
        // Sound is on while the volume is 0. The two are told apart below: the listener must
        // follow the volume key, and the SoundOn indicator must follow the Sound key.
        p.setFloat(keys::Volume, 0.0f);
    });
    auto& gm = level.gm();
    // ASSERT rather than EXPECT, because the next lines dereference the car and a null pointer
    // would crash the run instead of failing one test.
    ASSERT_NE(level.car(), nullptr);
    EXPECT_EQ(level.car()->name(), "Car1");
    EXPECT_TRUE(level.car()->activeInHierarchy());
    EXPECT_TRUE(near(level.car()->transform().position(), {0, 1, 0}));
    EXPECT_TRUE(near(level.car()->transform().rotation(), sky::Quat::euler({0, 90, 0})));
    auto* controller = gm.carController();
    ASSERT_NE(controller, nullptr);
    EXPECT_TRUE(controller->enabled());
    EXPECT_FLOAT_EQ(controller->idleEngineVolume, 0.85f);
    EXPECT_FLOAT_EQ(controller->maxEnginePitch, 1.75f);
    // Compares pointers, so a camera aimed at another controller fails even if that one has the
    // same settings.
    EXPECT_EQ(level.at("/RigCamera")->getComponent<sky::VehicleCamera>()->target.get(), controller);
    EXPECT_TRUE(gm.levelClone.alive());
    EXPECT_EQ(level.text("/Canvas/Labels/LevelNumber"), "Level 4: Track 4");
    EXPECT_TRUE(near(level.position("/FinalPoint"), {0, 0, 103}));
    EXPECT_TRUE(near(level.position("/MovableObjects"), {0, 0, 203}));
    EXPECT_TRUE(level.shown("/MovableObjects"));
    EXPECT_FLOAT_EQ(sky::AudioListener::globalVolume(), 0.0f);  // the stored "volume"
    EXPECT_TRUE(level.eng.platform().neverSleep());
    // The stored level is 3, not 0, so the intro must not play and its objects stay hidden.
    EXPECT_FALSE(level.shown("/ObjectsBeforeHeliShow"));
    EXPECT_EQ(gm.gamePlayCoins, 0);
    // Of the four settings named here this test stores only Sound, so the music, steering and
    // control lines must appear without it having chosen them.
    for (const char* line : {"Sound is on", "Music is on", "Steering is on left side", "Car Controlled By Arrows"})
        EXPECT_TRUE(level.eng.log().contains(line)) << line;
    EXPECT_TRUE(level.shown("/Canvas/Settings/SoundOn"));
    EXPECT_FALSE(level.shown("/Canvas/Settings/SoundOff"));
}

TEST(StartUp, OneRandomMaterialForEveryStartObjectAndARandomSky) {
    auto red = std::make_shared<sky::Material>(), blue = std::make_shared<sky::Material>();
    auto sky1 = std::make_shared<sky::Material>();
    // The lists are filled in the second lambda because the start object's material is checked
    // right after construction, with no further call to pick one.
    Level level(onLevel(1), [&](game::GameManager& gm) {
        gm.allMaterials = {red, blue};
        gm.skyBoxes = {sky1};
    });
    // Keeps its own shared pointer, so the comparison at the end still works after the list is
    // cleared.
    auto material = level.at("/StartObject")->getComponent<sky::MeshRenderer>()->material;
    // The pick is random, so either material is right. The sky list has a single entry, which lets
    // the sky be checked exactly.
    EXPECT_TRUE(material == red || material == blue);
    // No error line may exist yet. Otherwise the later check for the same text could be met by a
    // line from start-up instead of the emptied list.
    EXPECT_FALSE(level.logHas("'allMaterials'"));
    level.gm().randomSkyBox();
    EXPECT_EQ(sky::SkySettings::skyMaterial(), sky1);

    level.gm().allMaterials.clear();  // an empty list: one error line, the material stays
    level.gm().randomMaterialToStart();
    EXPECT_TRUE(level.logHas("'allMaterials'"));
    EXPECT_EQ(level.at("/StartObject")->getComponent<sky::MeshRenderer>()->material, material);
}

TEST(StartUp, SecondControllerDoesNotReplaceTheLiveOne) {
    Level level;
    // No frame runs between adding the second controller and the check, so the instance must still
    // be the first one straight after addComponent.
    auto* second = level.scene().create("Another")->addComponent<game::GameManager>();
    EXPECT_EQ(game::GameManager::instance.get(), &level.gm());
    EXPECT_NE(game::GameManager::instance.get(), second);
}

// Side picks left (0) or right (1), and type picks arrows (0) or wheel (1). Side 1 with type 0,
// for example, must show ArrowsRight and bind its buttons.
TEST(StartUp, DrivingLayoutFollowsSideAndType) {
    struct Case {
        int side, type;
        const char* root;      // nullptr: no layout
        sky::MobileControlType mode;
        const char* slot2;     // the object bound to slot 2 (right button or steering wheel)
    };
    // The last two rows each have one bad value beside a valid 0, so a bad side or a bad type must
    // each be enough to leave the level without a layout.
    const Case cases[] = {
        {0, 0, "/Canvas/ArrowsLeft", sky::MobileControlType::TouchButtons, "/Canvas/ArrowsLeft/Right"},
        {1, 0, "/Canvas/ArrowsRight", sky::MobileControlType::TouchButtons, "/Canvas/ArrowsRight/Right"},
        {0, 1, "/Canvas/SteeringLeft", sky::MobileControlType::SteeringWheel, "/Canvas/SteeringLeft/Wheel"},
        {1, 1, "/Canvas/SteeringRight", sky::MobileControlType::SteeringWheel, "/Canvas/SteeringRight/Wheel"},
        {2, 0, nullptr, sky::MobileControlType::SteeringWheel, nullptr},
        {0, 2, nullptr, sky::MobileControlType::SteeringWheel, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "side " << c.side << " type " << c.type);
        Level level(
            [&](sky::PrefStore& p) {
                p.setInt(keys::SteeringPosition, c.side);
                p.setInt(keys::Control, c.type);
                // A value that no valid row writes, to see an invalid one leave it alone.
                sky::VehicleSettings::get().mobileControlType = sky::MobileControlType::SteeringWheel;
            });
        auto* touch = level.at("/Canvas")->getComponent<sky::TouchControls>();
        // Goes through the four roots, so a second layout left visible fails as well as a missing
        // one. The null test comes first because a string_view must not be built from a null
        // pointer, and == on the views compares text, not addresses.
        for (const char* root : {"/Canvas/ArrowsLeft", "/Canvas/ArrowsRight", "/Canvas/SteeringLeft",
                                 "/Canvas/SteeringRight"})
            EXPECT_EQ(level.shown(root), c.root && std::string_view(root) == c.root) << root;
        // The rows without a layout must leave the stored mode and the gas button alone and log
        // the reason. They have to stop here, since building a std::string from their null root
        // below is undefined.
        if (!c.root) {
            EXPECT_EQ(sky::VehicleSettings::get().mobileControlType, c.mode);
            EXPECT_FALSE(touch->gasButton.isSet());
            EXPECT_TRUE(level.logHas("no driving layout"));
            continue;
        }
        EXPECT_EQ(sky::VehicleSettings::get().mobileControlType, c.mode);
        const std::string root = c.root;
        // The four layouts use the same child names, so comparing with the object under this row's
        // root catches a button bound from a hidden layout.
        EXPECT_EQ(touch->gasButton.get(), level.at(root + "/Gas")->getComponent<sky::ButtonController>());
        EXPECT_EQ(touch->brakeButton.get(), level.at(root + "/Brake")->getComponent<sky::ButtonController>());
        EXPECT_EQ(touch->handbrakeButton.get(), level.at(root + "/Handbrake")->getComponent<sky::ButtonController>());
        EXPECT_EQ(touch->gradualGasButton.get(), level.at(root + "/GradualGas")->getComponent<sky::ButtonController>());
        // Slot 2 has a different component type in the two families, a ButtonController for arrows
        // and a SteeringWheelController for the wheel, so it is looked up separately.
        if (c.type == 0) {
            EXPECT_EQ(touch->rightButton.get(), level.at(c.slot2)->getComponent<sky::ButtonController>());
            EXPECT_EQ(touch->leftButton.get(), level.at(root + "/Left")->getComponent<sky::ButtonController>());
        } else {
            EXPECT_EQ(touch->steeringWheel.get(), level.at(c.slot2)->getComponent<sky::SteeringWheelController>());
            EXPECT_FALSE(touch->leftButton.isSet());  // the wheel layouts leave left and right alone
        }
    }
}

// The four rows are the whole truth table: preferences are wiped when both switches are on and
// kept in the other three cases.
TEST(StartUp, TheWipeSwitchActsOnlyWithTheDeveloperSetting) {
    struct Case {
        bool developer, wipe, wiped;
    };
    const Case cases[] = {{false, false, false}, {false, true, false}, {true, false, false}, {true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "developer " << c.developer << " wipe " << c.wipe);
        Level level(onLevel(3, [](sky::PrefStore& p) { p.setInt(keys::Coins, 700); }), [&](game::GameManager& gm) {
            // Both switches are set in the controller's lambda so that they are in place when
            // start-up decides about the wipe.
            sky::engine().mutableConfig().developer = c.developer;
            gm.deleteAllPreferences = c.wipe;
        });
        // After a wipe the keys are gone and getInt answers 0, so 700 coins and level 3 both read
        // as 0.
        EXPECT_EQ(level.eng.prefs().getInt(keys::Coins), c.wiped ? 0 : 700);
        EXPECT_EQ(level.eng.prefs().getInt(keys::LevelToPlay), c.wiped ? 0 : 3);
        // In the last row the store already answers 0 while this field holds 3. Start-up must
        // therefore read the level before it wipes; the other order would play the first level
        // instead.
        EXPECT_EQ(level.gm().levelToPlayPreference, 3);  // this run still plays the chosen level
        // The warning belongs to the one row where the wipe is asked for without the developer
        // setting. An allowed wipe and an unused switch must not log it.
        EXPECT_EQ(level.logHas("deleteAllPreferences is a developer switch"), c.wipe && !c.developer);
    }
}

TEST(StartUp, IntroPlaysOnlyWhenStoredAndInUseLevelAreBothZero) {
    struct Case {
        int stored;
        bool custom;
        int forced;
        bool intro;
    };
    // With custom on, the forced level is the one in use. Stored 5 with forced 0 has no intro
    // because of the stored value, and stored 0 with forced 3 has none because of the forced one.
    // The last row has both at 0, so it plays.
    const Case cases[] = {{0, false, 0, true}, {5, true, 0, false}, {0, true, 3, false}, {0, true, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "stored " << c.stored << " custom " << c.custom << " forced " << c.forced);
        Level level(
            [&](sky::PrefStore& p) {
                p.setInt(keys::LevelToPlay, c.stored);
                p.setInt(keys::CarID, 1);
                p.setInt(keys::carOwnedKey(1), keys::kCarOwned);
            },
                    [&](game::GameManager& gm) {
                        gm.customPreferences = c.custom;
                        gm.levelToPlayInGame = c.forced;
                        // Car 1 is both the stored and the forced car, so the same display car,
                        // Show1, is expected whether or not custom is on.
                        gm.CarToPlayInGame = 1;
                    });
        // During the intro the player's car does not exist yet, and the canvas and the rig camera
        // are hidden. Code that runs in this phase must not count on any of them.
        EXPECT_EQ(!level.gm().carClone.alive(), c.intro);
        EXPECT_EQ(level.shown("/ObjectsBeforeHeliShow"), c.intro);
        EXPECT_EQ(level.shown("/Canvas"), !c.intro);
        EXPECT_EQ(level.shown("/RigCamera"), !c.intro);
        EXPECT_EQ(level.shown("/HeliShowCars/Show1"), c.intro);  // the forced car
        if (!c.intro) continue;

        level.gm().onPauseButtonClick();  // no car to hold: nothing breaks
        // Called directly in place of waiting for the show to end. This is the step that creates
        // the car and brings back the canvas and the camera.
        level.gm().functionToCallAfterHeliShow();
        level.frames(1);
        ASSERT_NE(level.car(), nullptr);
        EXPECT_EQ(level.car()->name(), "Car1");
        EXPECT_TRUE(level.gm().carController()->enabled());
        EXPECT_FALSE(level.shown("/ObjectsBeforeHeliShow"));
        EXPECT_TRUE(level.shown("/Helicopter"));
        EXPECT_TRUE(level.shown("/Canvas"));
        EXPECT_TRUE(level.shown("/RigCamera"));
        EXPECT_TRUE(level.shown("/HeliShowCars/Show1"));  // phase two leaves the display car
    }
}

// One index lies past the end of its list and the other below zero, so a check of the upper bound
// alone would not be enough. The failed step is skipped while the other copy is still made.
TEST(StartUp, StoredIndicesWithNoListEntryLogAndSkipTheStep) {
    struct Case {
        const char* name;
        std::string_view key;
        int value;
        const char* list;  // named in the error line
        bool car, level;   // which copies exist afterwards
    };
    const Case cases[] = {
        {"car 99", keys::CarID, 99, "'vehiclesFromGarage'", false, true},
        {"level -1", keys::LevelToPlay, -1, "'instantiatedLevel'", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Level level([&](sky::PrefStore& p) {
            // The valid level goes in first, then the row's key. For the car row, level 2 stays,
            // which keeps the intro from being the reason that no car exists. For the level row,
            // -1 replaces the 2.
            p.setInt(keys::LevelToPlay, 2);
            p.setInt(c.key, c.value);
        });
        EXPECT_TRUE(level.logHas(c.list));
        EXPECT_EQ(level.gm().carClone.alive(), c.car);
        EXPECT_EQ(level.gm().levelClone.alive(), c.level);
        // Everything that touches the car or the level still runs without it.
        auto& gm = level.gm();
        // These calls have no checks between them; the test is that they return with the car or
        // the level missing. A new method that uses either copy belongs in this list.
        gm.onPauseButtonClick();
        gm.onResumeButtonClick();
        gm.freezeCar();
        gm.carUnderWater();
        gm.resetPosition();
        gm.levelCompleteFunction();
        gm.GameOver();
        // Lets time pass so that work the calls above put off also runs without the copy.
        level.seconds(7);
        gm.restartButton("Complete");
        gm.resetPositionAfterVideoAd();
        level.frames(2);
        // levelCompleteFunction was called above, yet its panel must not be showing at the end.
        EXPECT_FALSE(level.shown("/Canvas/LevelCompletePanel"));
    }
}

TEST(Settings, SoundPreferenceStoresAndAppliesAtOnce) {
    Level level;
    // Zero comes first so that the loop ends with sound on. Each pass expects the flag, the stored
    // volume and the live listener to agree, for example 0, 0.0 and 0.0.
    for (int v : {0, 1}) {
        level.gm().setSoundPreference(v);
        EXPECT_EQ(level.prefs().getInt(keys::Sound), v);
        EXPECT_FLOAT_EQ(level.prefs().getFloat(keys::Volume), float(v));
        EXPECT_FLOAT_EQ(sky::AudioListener::globalVolume(), float(v));
    }
    level.gm().setMusicPreference(1);
    level.gm().setSteeringPositionPreference(1);
    EXPECT_TRUE(level.shown("/Canvas/ArrowsLeft"));  // the layout changes at the next start-up only
}

TEST(Settings, SteeringCustomizationAppliesOnlyNumbersInRange) {
    struct Case {
        const char* angle;
        const char* sensitivity;
        bool saved;           // both applied, panel closed, the game runs again
        const char* message;  // what the panel says otherwise (a part of it)
    };
    // Spaces around a number and a leading plus are accepted, so " 25.5 " and "+2" give 25.5 and
    // 2. A decimal comma is refused. Each refused row has one bad field beside a good one, which
    // shows which field the message must name.
    const Case cases[] = {
        {"40", "1.5", true, ""},
        {" 25.5 ", "+2", true, ""},
        {"abc", "1.5", false, "Max steer angle \"abc\" is not a number: type 5 to 60"},
        {"40", "fast", false, "Sensitivity \"fast\" is not a number: type 0.2 to 3"},
        {"", "2", false, "Max steer angle is empty"},
        {"12,5", "2", false, "is not a number"},
        {"75", "2", false, "Max steer angle 75 is out of range: type 5 to 60"},
        {"30", "0", false, "Sensitivity 0 is out of range: type 0.2 to 3"},
        {"30", "", false, "Sensitivity is empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.angle << "\" / \"" << c.sensitivity << '"');
        Level level([](sky::PrefStore& p) { p.setInt(keys::LevelToPlay, 1); });
        auto& gm = level.gm();
        // The values before the edit. Saving is all or nothing: in the row "30" and "0" the angle
        // is fine, but it must still stay at a0 because the sensitivity is refused.
        const float a0 = gm.carController()->maxSteerAngle, s0 = gm.carController()->steeringSensitivity;
        gm.onCustomizeClick();
        EXPECT_TRUE(level.shown("/Canvas/CustomizePanel"));
        // Opening the panel stops game time. A refused save must leave it stopped with the panel
        // open, so the player can correct the entry.
        EXPECT_FLOAT_EQ(level.eng.time().timeScale, 0.0f);
        gm.customizeComponent()->maximumSteerAngle->text = c.angle;
        gm.customizeComponent()->steerAngleSensitivity->text = c.sensitivity;
        gm.onSavingCustomInputs();
        EXPECT_FLOAT_EQ(level.eng.time().timeScale, c.saved ? 1.0f : 0.0f);
        // The conditional evaluates just the chosen side, so the parse result is dereferenced only
        // for text that holds a number. Dereferencing the result for "abc" would not be valid.
        EXPECT_FLOAT_EQ(gm.carController()->maxSteerAngle, c.saved ? *game::parseDecimal(c.angle) : a0);
        EXPECT_FLOAT_EQ(gm.carController()->steeringSensitivity, c.saved ? *game::parseDecimal(c.sensitivity) : s0);
        EXPECT_EQ(level.shown("/Canvas/CustomizePanel"), !c.saved);
        // Looks for a part of the message. The saved rows have an empty string here, which find
        // matches at position 0, so they pass whatever the panel says.
        EXPECT_NE(level.text("/Canvas/CustomizePanel/Message").find(c.message), std::string::npos)
            << level.text("/Canvas/CustomizePanel/Message");
        if (!c.saved) {  // Close leaves without applying and lets the game run
            gm.closeCustomizePanel();
            EXPECT_FALSE(level.shown("/Canvas/CustomizePanel"));
            EXPECT_FLOAT_EQ(level.eng.time().timeScale, 1.0f);
            EXPECT_FLOAT_EQ(gm.carController()->maxSteerAngle, a0);
        }
    }
}

TEST(Settings, ChangeControlsTakesAWholeNumberOnly) {
    Level level([](sky::PrefStore& p) { p.setInt(keys::LevelToPlay, 1); });
    auto& gm = level.gm();
    auto& fields = *gm.customizeComponent();
    // Sets a known good angle first, so each refused entry below has a value to be compared with.
    fields.maximumSteerAngle->text = "30";
    gm.changeControls();
    EXPECT_FLOAT_EQ(gm.carController()->maxSteerAngle, 30.0f);
    // Covers a fraction, text, an empty field and whole numbers that are too large or too small.
    // None may change the angle, and no reset is needed between them because each must leave 30 in
    // place.
    for (const char* bad : {"30.5", "x", "", "90", "2"}) {
        fields.maximumSteerAngle->text = bad;
        gm.changeControls();
        EXPECT_FLOAT_EQ(gm.carController()->maxSteerAngle, 30.0f) << bad;
    }
}
