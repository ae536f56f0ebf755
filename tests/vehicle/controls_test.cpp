/*
 * Checks the way from the player's devices to the car, and the camera that follows it. Keys,
 * gamepad axes and on-screen buttons are set on the engine's input or on touch components, frames
 * are stepped, and the result is read back as a named control such as "gas" or as the car's
 * motion. The camera tests place a rig behind the same car and compare its position, direction and
 * field of view with the rig's own settings. Input needs at least one frame to show up, so a step
 * stands between each change and its check.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/render/camera.h"
#include "engine/vehicle/touch_controls.h"
#include "engine/vehicle/vehicle_camera.h"
#include "engine/vehicle/vehicle_settings.h"
#include "vehicle_fixture.h"

using namespace skytest;
using sky::Input;
using sky::SceneObject;
using sky::Vec3;

TEST(DrivingInput, KeyboardAndGamepadFeedTheDrivingControls) {
    struct Case {
        const char* name;
        std::function<void(Input&)> press;
        const char* control;
        float expected;
    };
    // Both helpers return a closure instead of acting at once, because the Input it works on
    // belongs to a scene that is created later, one per case.
    auto key = [](const char* k) { return [k](Input& in) { in.pressKey(k); }; };
    auto pad = [](std::function<void(sky::GamepadState&)> f) {
        return [f](Input& in) {
            in.mutableGamepad().connected = true;
            f(in.mutableGamepad());
        };
    };
    // The two partial stick cases fit a dead zone of 0.15 with the rest stretched to the full
    // range: (0.575 - 0.15) / 0.85 = 0.5, while 0.1 lies inside the zone and gives 0.
    const Case cases[] = {
        {"W", key("W"), "gas", 1},
        {"Up", key("Up"), "gas", 1},
        {"S", key("S"), "brake", 1},
        {"A", key("A"), "left", 1},
        {"Right", key("Right"), "right", 1},
        {"Space", key("Space"), "handbrake", 1},
        {"Left Shift", key("Left Shift"), "nitro", 1},
        {"stick full left", pad([](auto& p) { p.axes[0] = -1; }), "left", 1},
        {"stick half right", pad([](auto& p) { p.axes[0] = 0.575f; }), "right", 0.5f},
        {"stick in the dead zone", pad([](auto& p) { p.axes[0] = 0.1f; }), "right", 0},
        {"right trigger", pad([](auto& p) { p.axes[5] = 1; }), "gas", 1},
        {"left trigger", pad([](auto& p) { p.axes[4] = 1; }), "brake", 1},
        {"A button", pad([](auto& p) { p.buttons[0] = true; }), "handbrake", 1},
        {"d-pad left", pad([](auto& p) { p.buttons[13] = true; }), "left", 1},
        {"B button", pad([](auto& p) { p.buttons[1] = true; }), "nitro", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new scene for each case, so a key or button held in one cannot feed the next.
        VehicleScene s;
        c.press(s.engine.input());
        s.seconds(sky::DrivingInput::kRampInStill + 0.05f);  // the steering keys' ramp at a standstill
        EXPECT_NEAR(s.engine.input().control(c.control), c.expected, 1e-3f);
    }
}

TEST(DrivingInput, SteeringKeysRampInSlowerAtSpeedAndBackQuicklyTheStickDoesNot) {
    struct Case {
        const char* name;
        float kmh;        // the car's speed
        float held;       // seconds the key is held
        float atLeast, atMost;
    };
    // The bounds bracket a steady ramp: at a standstill 0.1 s gives about two thirds, so full lock
    // takes some 0.15 s. At 90 km/h 0.1 s gives under a tenth and 0.5 s under a half, so full lock
    // takes more than a second.
    const Case cases[] = {
        {"standing, a tenth of a second", 0, 0.1f, 0.6f, 0.7f},
        {"standing, held", 0, 0.3f, 1, 1},
        {"at speed, a tenth of a second", 90, 0.1f, 0.07f, 0.1f},
        {"at speed, half a second", 90, 0.5f, 0.4f, 0.45f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VehicleScene s;
        s.road(2000);
        sky::CarController* car = s.car({0, 0.2f, 0});
        s.steps(2);
        // Sets the speed directly instead of accelerating up to it; 90 km/h / 3.6 = 25 m/s. The
        // frame after it runs before the key goes down.
        car->object().getComponent<sky::RigidBody>()->setVelocity({0, 0, c.kmh / 3.6f});
        s.steps(1);
        s.engine.input().pressKey("Left");
        s.seconds(c.held);
        EXPECT_GE(s.engine.input().control("left"), c.atLeast);
        EXPECT_LE(s.engine.input().control("left"), c.atMost);
        s.engine.input().releaseKey("Left");
        s.seconds(sky::DrivingInput::kRampOut);
        EXPECT_EQ(s.engine.input().control("left"), 0.0f);
    }
    VehicleScene s;  // the stick answers at once, at any speed
    s.engine.input().mutableGamepad().connected = true;
    s.engine.input().mutableGamepad().axes[0] = -1;
    s.steps(1);
    EXPECT_EQ(s.engine.input().control("left"), 1.0f);
}

TEST(DrivingInput, TheStrongestSourceWins) {
    VehicleScene s;
    Input& in = s.engine.input();
    in.mutableGamepad().connected = true;
    in.mutableGamepad().axes[5] = 0.575f;  // half gas from the pad
    s.steps(1);
    EXPECT_NEAR(in.control("gas"), 0.5f, 1e-3f);
    // The pad still holds its half while the key is down. The result must be the larger of the
    // two, 1, and not their sum of 1.5.
    in.pressKey("W");
    s.steps(1);
    EXPECT_EQ(in.control("gas"), 1.0f);
}

TEST(DrivingInput, ThePlayersControlsDriveTheLiveCarOnlyOtherCarsTheirOwnController) {
    VehicleScene s;
    s.road(400, 40);
    // The fixture tags each car "Player", so the other two are retagged to leave a single live
    // car. They stand 8 m apart on a 40 m wide road and do not touch.
    sky::CarController* player = s.car({-8, 0.2f, 0});
    sky::CarController* other = s.car({8, 0.2f, 0});
    other->object().setTag("Ghost");  // not the live car: a ghost or a replay drives it through feed()
    sky::CarController* idle = s.car({0, 0.2f, 0});
    idle->object().setTag("Untagged");
    s.steps(5);
    s.engine.input().holdControl("gas", 3);
    for (int i = 0; i < 300; ++i) {
        other->feed({.gas = 1});
        s.steps(1);
    }
    EXPECT_GT(player->speedKmh(), 25.0f);
    EXPECT_GT(other->speedKmh(), 25.0f);
    EXPECT_LT(idle->speedKmh(), 1.0f);  // the player's gas is no car's but the live one's
}

TEST(DrivingInput, HandsTheControlsToTheCarBeforeThePhysicsStepOfTheSameFrame) {
    VehicleScene s;
    s.road();
    sky::CarController* car = s.car({0, 0.2f, 0});
    auto* body = car->object().getComponent<sky::RigidBody>();
    s.seconds(1);  // settled on its wheels
    // Measured as a difference over a single frame: if the controls reached the car after the
    // physics step, the gas would not show in the velocity until the next frame. At 6.7 m/s^2 a
    // gain of 0.03 m/s takes only about 4.5 ms.
    const float before = body->velocity().z;
    s.engine.input().holdControl("gas", 1);
    s.steps(1);  // one frame of one fixed step: first gear pulls about 6.7 m/s^2
    EXPECT_GT(body->velocity().z - before, 0.03f);
}

// A scene with a canvas and touch controls on it. The members are initialised in the order they
// are declared, and each one uses the one before, so scene, canvas and touch must stay in this
// order.
struct TouchRig {
    VehicleScene s;
    SceneObject* canvas = s.scene->create("Canvas");
    sky::TouchControls* touch = canvas->addComponent<sky::TouchControls>();
    // Creates a button under the canvas but does not connect it: the caller assigns the result to
    // a slot of touch. A ramp of 0 means full value at once, a ramp of 1 means one second to reach
    // it.
    sky::ButtonController* button(const char* name, float ramp = 0) {
        auto* b = s.scene->create(name, canvas)->addComponent<sky::ButtonController>();
        b->rampSeconds = ramp;
        return b;
    }
    float control(const char* c) { return s.engine.input().control(c); }
};

TEST(TouchControls, ButtonsFeedTheirSlotsAndHiddenOnesFeedNothing) {
    TouchRig t;
    t.touch->gasButton = t.button("Gas");
    t.touch->gradualGasButton = t.button("GradualGas", 1.0f);
    t.touch->brakeButton = t.button("Brake");
    t.touch->handbrakeButton = t.button("Handbrake");
    sky::PointerEvent e;
    t.touch->brakeButton->onPointerDown(e);
    t.touch->handbrakeButton->onPointerDown(e);
    // Hidden after the press and without a release, so the button is still held when its control
    // is expected to read 0.
    t.touch->handbrakeButton->object().setActive(false);  // a hidden layout
    t.touch->gradualGasButton->onPointerDown(e);
    t.s.seconds(0.5f);
    EXPECT_EQ(t.control("brake"), 1.0f);
    EXPECT_EQ(t.control("handbrake"), 0.0f);
    EXPECT_NEAR(t.control("gas"), 0.5f, 0.02f);  // gradual gas ramps up
    // The gradual button is still held at about half, so this also shows that the stronger of the
    // two gas buttons counts.
    t.touch->gasButton->onPointerDown(e);
    t.s.steps(1);
    EXPECT_EQ(t.control("gas"), 1.0f);
    t.touch->brakeButton->onPointerUp(e);
    t.s.steps(1);
    EXPECT_EQ(t.control("brake"), 0.0f);
}

TEST(TouchControls, SteeringWheelFeedsLeftOrRightAndRecentres) {
    TouchRig t;
    auto* wheel = t.s.scene->create("Wheel", t.canvas)->addComponent<sky::SteeringWheelController>();
    t.touch->steeringWheel = wheel;
    sky::PointerEvent e;
    // Here y points down, so (0, -100) is the top and (100, 0) the right-hand side. The quarter
    // turn between them is 90 of the 270 degrees that make full lock, a control of 0.333.
    e.local = {0, -100};  // grab the top of the wheel
    wheel->onPointerDown(e);
    e.local = {100, 0};   // drag it a quarter turn clockwise
    wheel->onPointerDrag(e);
    t.s.steps(1);
    EXPECT_NEAR(t.control("right"), 90.0f / 270.0f, 1e-3f);
    EXPECT_EQ(t.control("left"), 0.0f);
    // The half turn has to count as anticlockwise: 90 - 180 = -90. The next two drags go to the
    // top and back, 0 and then -90, which ends as a third of full lock to the left.
    e.local = {-100, 0};  // on round through the top to the left side
    wheel->onPointerDrag(e);
    e.local = {0, -100};
    wheel->onPointerDrag(e);
    e.local = {-100, 0};
    wheel->onPointerDrag(e);
    t.s.steps(1);
    EXPECT_NEAR(t.control("left"), 90.0f / 270.0f, 1e-3f);
    wheel->onPointerUp(e);
    // 90 degrees at that rate take 0.225 s, so half a second is ample and the angle must end at
    // exactly 0.
    t.s.seconds(0.5f);  // 400 degrees a second back to the centre
    EXPECT_EQ(t.control("left"), 0.0f);
    EXPECT_EQ(wheel->angle(), 0.0f);
}

TEST(TouchControls, AHeldGasButtonDrivesTheCar) {
    TouchRig t;
    t.s.road();
    sky::CarController* car = t.s.car({0, 0.2f, 0});
    t.touch->gasButton = t.button("Gas");
    t.s.steps(5);
    sky::PointerEvent e;
    t.touch->gasButton->onPointerDown(e);
    t.s.seconds(2);
    EXPECT_GT(car->speedKmh(), 25.0f);
}

// get() takes no engine, so the second call has to reach the same object that the first one wrote
// to.
TEST(VehicleSettings, IsOneSettingOfTheEngine) {
    sky::Engine engine;
    sky::VehicleSettings::get().mobileControlType = sky::MobileControlType::SteeringWheel;
    EXPECT_EQ(sky::VehicleSettings::get().mobileControlType, sky::MobileControlType::SteeringWheel);
    sky::VehicleSettings::get().mobileControlType = sky::MobileControlType::TouchButtons;
}

// A car on a long road with a camera rig aimed at it. The lens is a child of the rig, so tests
// read position and direction from the rig but the field of view from cam.
struct CameraRig {
    VehicleScene s;
    sky::CarController* car;
    sky::VehicleCamera* rig;
    sky::Camera* cam;
    CameraRig() {
        s.road(1000);
        car = s.car({0, 0.2f, 0});
        SceneObject* o = s.scene->create("Rig");
        o->setTag("RigCamera");
        rig = o->addComponent<sky::VehicleCamera>();
        cam = s.scene->create("Lens", o)->addComponent<sky::Camera>();
        rig->setTarget(car);
    }
};

TEST(VehicleCamera, FollowsFromBehindAndWidensWithSpeedAndNitro) {
    CameraRig c;
    c.s.steps(5);
    Vec3 car = c.car->transform().position();
    Vec3 cam = c.rig->transform().position();
    EXPECT_NEAR(cam.z, car.z - c.rig->distance, 0.3f);
    EXPECT_NEAR(cam.y, car.y + c.rig->height, 0.3f);
    EXPECT_GT(c.rig->transform().forward().z, 0.9f);  // looking at the car, down the road
    EXPECT_NEAR(c.cam->fieldOfView, c.rig->tpsMinimumFOV, 0.5f);

    c.s.engine.input().holdControl("gas", 10);
    c.s.seconds(10);
    float fast = c.cam->fieldOfView;
    EXPECT_GT(fast, c.rig->tpsMinimumFOV + 8);
    EXPECT_LE(fast, c.rig->tpsMaximumFOV);
    EXPECT_LT(c.car->transform().position().z - c.rig->transform().position().z, c.rig->distance + 4);  // keeps up
    // The car is still rolling fast here, yet the expected value is 80 itself, without the
    // widening for speed on top.
    c.rig->tpsMinimumFOV = 80;  // the nitro effect's wide view
    c.s.seconds(2);
    EXPECT_NEAR(c.cam->fieldOfView, 80, 1.0f);
}

TEST(VehicleCamera, PullsInFrontOfWhateverStandsBetweenTheCarAndIt) {
    struct Case {
        const char* name;
        Vec3 centre, size;   // the obstacle (the car stands at the origin facing +z; the camera wants z = -7.5)
        float frontFace;     // its z nearest the car: the camera must end in front of it
    };
    // Each front face is the centre's z plus half the depth, for the wall -4 + 0.25 = -3.75, so
    // the camera must end beyond -3.55. The post spans x from 0.1 to 0.5 and misses the line x = 0
    // straight behind the car, so the camera needs room at its sides too.
    const Case cases[] = {
        {"a wall just behind the car", {0, 2, -4}, {10, 6, 0.5f}, -3.75f},
        {"a rail between the car's body and the camera, below the line to the point it looks at",
         {0, 0.7f, -2}, {10, 1.4f, 0.4f}, -1.8f},
        {"a gate post next to where the camera would be", {0.3f, 2.5f, -7.5f}, {0.4f, 5, 0.4f}, -7.3f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        CameraRig c;
        c.s.slab(k.centre, k.size);
        c.s.steps(5);
        Vec3 cam = c.rig->transform().position();
        Vec3 car = c.car->transform().position();
        EXPECT_GT(cam.z, k.frontFace + 0.2f);   // clear of it, on the car's side
        EXPECT_LT(cam.z, car.z - 0.5f);         // still behind the car
        EXPECT_GT(c.rig->transform().forward().z, 0.5f);  // looking down the road
    }
    CameraRig open;  // nothing in the way: all the way out
    open.s.steps(5);
    EXPECT_NEAR(open.rig->transform().position().z, open.car->transform().position().z - open.rig->distance, 0.3f);
}

TEST(VehicleCamera, EasesBackOutOnceTheWayIsClear) {
    CameraRig c;
    SceneObject* wall = c.s.slab({0, 2, -4}, {10, 6, 0.5f});
    c.s.steps(5);
    // The shortened distance while the wall is up. Two frames after it goes the camera must have
    // moved out, but by less than a metre, and three seconds later it is back at full distance.
    float in = c.car->transform().position().z - c.rig->transform().position().z;
    wall->setActive(false);
    c.s.steps(2);
    float next = c.car->transform().position().z - c.rig->transform().position().z;
    EXPECT_GT(next, in);
    EXPECT_LT(next, in + 1.0f);  // no jump
    c.s.seconds(3);
    EXPECT_NEAR(c.car->transform().position().z - c.rig->transform().position().z, c.rig->distance, 0.3f);
}

TEST(VehicleCamera, EachViewStandsWhereItShouldAndKeepsTheNitroWideView) {
    struct Case {
        int view;
        float back, up;     // where it stands from the car: metres behind, metres above (within 0.4)
        float lookingDown;  // its forward's z at least this: down the road
    };
    // Attached to no object and read only for its default values, so the expected positions follow
    // when those defaults are tuned.
    const sky::VehicleCamera defaults;
    const Case cases[] = {
        {0, defaults.distance, defaults.height, 0.9f},
        {1, defaults.distance * defaults.farScale, defaults.height * defaults.farScale, 0.9f},
        {2, -defaults.hoodOffset.z, defaults.hoodOffset.y, 0.95f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.view);
        CameraRig c;
        c.rig->view = k.view;
        c.rig->tpsMinimumFOV = 80;  // the nitro effect's wide view holds in every view
        c.s.steps(5);
        Vec3 car = c.car->transform().position();
        Vec3 cam = c.rig->transform().position();
        EXPECT_NEAR(car.z - cam.z, k.back, 0.4f);
        EXPECT_NEAR(cam.y - car.y, k.up, 0.4f);
        EXPECT_GT(c.rig->transform().forward().z, k.lookingDown);
        EXPECT_NEAR(c.cam->fieldOfView, 80, 0.5f);
    }
    // Track-side: stands still ahead of the car while it comes by, then moves on ahead of it.
    CameraRig c;
    c.rig->view = 3;
    c.s.steps(5);
    const Vec3 spot = c.rig->transform().position();
    EXPECT_GT(spot.z, c.car->transform().position().z + 10);
    c.s.engine.input().holdControl("gas", 20);
    c.s.seconds(2);
    EXPECT_NEAR((c.rig->transform().position() - spot).length(), 0.0f, 1e-3f);
    while (c.car->transform().position().z < spot.z + c.rig->sideReach && c.s.engine.time().time < 30) c.s.seconds(0.5f);
    // The loop above also ends at 30 s of engine time. This stops the test if the car never got
    // past the spot by sideReach, since the camera would then have no reason to move on.
    ASSERT_GT(c.car->transform().position().z, spot.z + c.rig->sideReach);
    c.s.steps(2);
    EXPECT_GT(c.rig->transform().position().z, c.car->transform().position().z);  // ahead again
}
