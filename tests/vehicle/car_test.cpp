/*
 * Runs the standard test car through whole manoeuvres in a stepped physics scene and checks
 * speeds, positions and wheel contact against ranges rather than exact values. Each test builds
 * its own scene, holds named controls for a number of seconds and advances the frames, so hold
 * times have to cover the stretch being measured. Tests that need a peak or a passing event sample
 * the car after each step through runUntil, with a callback that returns false to use up the full
 * time. One test leaves driving aside and checks how a car without usable wheels is reported.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/audio/audio_source.h"
#include "engine/audio/synth.h"
#include "engine/io/assets.h"
#include "engine/io/scene_file.h"
#include "engine/vehicle/nitro_hook.h"
#include "vehicle_fixture.h"

using namespace skytest;
using sky::CarController;
using sky::SceneObject;
using sky::Vec3;

namespace {

// The y part of the unit up vector is the cosine of the tilt: 1 when level, 0 on its side,
// negative upside down. The 0.98 used below allows about 11 degrees, 0.95 about 18.
float upright(const CarController* c) { return c->transform().up().y; }

}  // namespace

TEST(Car, OnFlatGroundAcceleratesSteersAndBrakesToAStop) {
    VehicleScene s;
    s.road();
    CarController* car = s.car({0, 0.2f, 0});
    s.seconds(1);  // settle on the suspension
    EXPECT_EQ(car->wheelsOnGround(), 4);
    EXPECT_LT(car->speedKmh(), 1.0f);

    // The hold lasts exactly as long as the stage, so the gas is no longer pressed when the brake
    // is.
    s.engine.input().holdControl("gas", 6);
    s.seconds(6);
    EXPECT_GT(car->speedKmh(), 90.0f);
    EXPECT_GT(car->gear(), 1);
    EXPECT_GT(car->rpm(), 2000.0f);
    EXPECT_GT(upright(car), 0.98f);
    EXPECT_NEAR(car->transform().position().x, 0, 0.3f);  // straight on

    s.engine.input().holdControl("brake", 6);
    float stoppedAfter = 0;
    // Has to stop at the first step below 1 km/h: a brake still held at a standstill puts the car
    // into reverse. The counter adds one 0.01 s physics step per call.
    ASSERT_TRUE(s.runUntil(6, [&] {
        stoppedAfter += 0.01f;
        return car->speedKmh() < 1.0f;
    }));
    EXPECT_LT(stoppedAfter, 5.0f);
    EXPECT_GT(upright(car), 0.98f);
}

TEST(Car, SteersTowardTheControlHeld) {
    for (const char* side : {"left", "right"}) {
        SCOPED_TRACE(side);
        VehicleScene s;
        s.slab({0, -0.5f, 0}, {200, 1, 200});
        CarController* car = s.car({0, 0.2f, 0});
        s.seconds(0.5f);
        // Four seconds of gas outlast the 1.5 s run-up and the 1 s turn, so the car is under power
        // throughout the steering.
        s.engine.input().holdControl("gas", 4);
        s.seconds(1.5f);
        s.engine.input().holdControl(side, 1.0f);
        s.seconds(1.0f);
        float yaw = yawOf(car->transform());
        float x = car->transform().position().x;
        // Mirrors the left turn onto the right one so both share the same bounds: a yaw of -60 on
        // the left counts as 60. The upper bound of 120 stays well short of 180, where yawOf would
        // wrap to the other sign.
        float sign = std::string(side) == "right" ? 1.0f : -1.0f;
        EXPECT_GT(yaw * sign, 30.0f);  // turned well round, toward +x for right
        EXPECT_LT(yaw * sign, 120.0f);
        EXPECT_GT(x * sign, 1.5f);
        EXPECT_GT(upright(car), 0.95f);
        EXPECT_EQ(car->wheelsOnGround(), 4);
    }
}

TEST(Car, TopSpeedIsBoundedAndNitroGoesBeyondIt) {
    VehicleScene s;
    s.road(2000);
    CarController* car = s.car({0, 0.2f, 0});
    // Nitro is off for the first part so that the peak comes from the engine alone. The 30 s of
    // gas cover both the 25 s measurement and the 3 s of nitro after it.
    car->useNitro = false;
    s.engine.input().holdControl("gas", 30);
    float top = 0;
    s.runUntil(25, [&] {
        top = std::max(top, car->speedKmh());
        return false;
    });
    EXPECT_GT(top, 120.0f);
    EXPECT_LT(top, car->maxSpeed + 3.0f);
    car->useNitro = true;
    s.engine.input().holdControl("nitro", 3);
    s.seconds(3);
    EXPECT_GT(car->speedKmh(), car->maxSpeed + 5.0f);
    EXPECT_LT(car->speedKmh(), car->maxSpeed * 1.2f + 3.0f);
}

// Counts the calls of each kind. The sum of both counters is the number of calls made, which is
// how the test detects a skipped or doubled step.
class CountingHook : public sky::Component, public sky::NitroHook {
public:
    int on = 0, off = 0;
    void nitroActivated() override { ++on; }
    void nitroDeactivated() override { ++off; }
};

// The effect can be bound in two ways, by the car's field or by tag, and both have to give the
// same counts.
TEST(Car, NitroCallsTheHookOnEveryStepWithTheRightActivation) {
    for (bool viaField : {false, true}) {
        SCOPED_TRACE(viaField ? "nitroEffect field" : "object tagged NOSEffect");
        VehicleScene s;
        s.road(2000);
        CarController* car = s.car({0, 0.2f, 0});
        car->nitroCapacity = 50;
        SceneObject* fx = s.scene->create("Effect");
        auto* hook = fx->addComponent<CountingHook>();
        if (viaField) car->nitroEffect = hook;
        else fx->setTag("NOSEffect");
        s.steps(10);
        // Calls made so far are the baseline for the later total. At least 8 of 10 are asked for,
        // which leaves up to two steps for the car to start calling its hook.
        int base = hook->on + hook->off;
        EXPECT_GE(base, 8);
        EXPECT_EQ(hook->on, 0);

        s.engine.input().holdControl("nitro", 0.5f);  // nitro alone: not applied
        s.seconds(0.5f);
        EXPECT_EQ(hook->on, 0);
        s.engine.input().holdControl("gas", 5);
        s.engine.input().holdControl("nitro", 5);
        s.seconds(1);
        EXPECT_EQ(hook->on, 100);  // every step of the second
        EXPECT_TRUE(car->nitroApplied());
        EXPECT_LT(car->nitroLeft(), 50.0f);
        s.seconds(2);               // 50 units at 35 a second: gone after ~1.43 s, and off while held
        EXPECT_FALSE(car->nitroApplied());
        EXPECT_NEAR(hook->on, 143, 2);
        // The three stretches since the baseline last 0.5 + 1 + 2 s, which is 350 steps of 0.01 s.
        EXPECT_EQ(hook->on + hook->off, base + 350);  // one call per physics step, never two
        float left = car->nitroLeft();
        // Ends the hold early: it was set for 5 s and only 3 have passed, so nitro would otherwise
        // stay pressed through the whole refill. The gas does stay held, and the hook still must
        // not report nitro on.
        s.engine.input().holdControl("nitro", 0);
        s.seconds(2);
        EXPECT_NEAR(car->nitroLeft(), left + 16.0f, 0.5f);  // refills at 8 a second
        EXPECT_NEAR(hook->on, 143, 2);
    }
}

TEST(Car, ADisabledControllerIgnoresPlayerInputAndRollsToAStop) {
    VehicleScene s;
    s.road(1000);
    CarController* car = s.car({0, 0.2f, 0});
    s.engine.input().holdControl("gas", 30);
    s.seconds(4);
    float before = car->speedKmh();
    ASSERT_GT(before, 60.0f);
    car->setEnabled(false);
    // Held for just the disabled stretch, so the steering is free again once the controller is
    // switched back on. The gas, held for 30 s, spans both.
    s.engine.input().holdControl("left", 3);
    s.seconds(3);
    EXPECT_LT(car->speedKmh(), before - 12.0f);  // gas held, yet slowing down
    EXPECT_NEAR(car->transform().position().x, 0, 0.5f);
    EXPECT_NEAR(car->steering(), 0, 0.01f);
    EXPECT_EQ(car->wheelsOnGround(), 4);
    car->setEnabled(true);
    float slow = car->speedKmh();
    s.seconds(1);
    EXPECT_GT(car->speedKmh(), slow);
}

// At 43 m/s the car covers 0.43 m in one 0.01 s step, several times the thickness of the 0.1 m
// wall or the 0.08 m plank, so checking for overlap only at the end of each step could miss them.
TEST(Car, AtTopSpeedDoesNotPassThroughThinRampsOrWalls) {
    struct Case {
        const char* name;
        bool wall;
        bool mesh;
    };
    for (const Case& c : {Case{"thin plank ramp", false, false}, Case{"wedge mesh ramp", false, true},
                          Case{"thin wall", true, false}}) {
        SCOPED_TRACE(c.name);
        VehicleScene s;
        s.road(600);
        CarController* car = s.car({0, 0.2f, 0});
        const float at = 150;
        if (c.wall) {
            s.slab({0, 1.5f, at}, {8, 3, 0.1f});
        } else if (c.mesh) {
            auto* m = s.scene->create("Ramp")->addComponent<sky::MeshCollider>();
            m->shape = "wedge";
            m->size = {6, 1.6f, 8};
            m->object().transform().setPosition({0, 0.8f, at});
        } else {
            s.slab({0, 0.8f, at}, {6, 0.08f, 8}, 0, -11.3f);  // rises 1.6 m over 8 m
        }
        s.seconds(0.5f);
        // Sets the speed directly instead of building it up. The obstacle 150 m away is then
        // reached after about 3.5 s, inside the 4 s that are sampled.
        car->object().getComponent<sky::RigidBody>()->setVelocity({0, 0, 43});  // ~155 km/h
        s.engine.input().holdControl("gas", 10);
        bool passedThrough = false;
        float highest = 0;
        s.runUntil(4, [&] {
            Vec3 p = car->transform().position();
            highest = std::max(highest, p.y);
            // The position is the car's middle and 2.1 is half its 4.2 m body. On the ramps the
            // surface rises 0.2 m per metre from z = 146, so at z = 150 it is 0.8 m high and a car
            // below 0.3 m counts as having gone through. The last metre at either end of the ramp
            // is left out.
            if (c.wall) passedThrough |= p.z - 2.1f > at;  // the whole car beyond the wall
            else if (p.z > at - 3 && p.z < at + 3) passedThrough |= p.y < (p.z - (at - 4)) * 0.2f - 0.5f;
            return false;
        });
        EXPECT_FALSE(passedThrough);
        if (c.wall) EXPECT_LT(car->transform().position().z + 2.1f, at);  // stopped in front of it
        else EXPECT_GT(highest, 1.4f);  // went up the ramp
    }
}

TEST(Car, JumpingOffARampLandsOnItsWheels) {
    VehicleScene s;
    s.road(600);
    CarController* car = s.car({0, 0.2f, 0});
    auto* m = s.scene->create("Kicker")->addComponent<sky::MeshCollider>();
    m->shape = "wedge";
    m->size = {8, 2.0f, 10};
    // The wedge spans z = 115 to 125 and is 2 m high at its top. At a steady 28 m/s the car gets
    // there in a little over 4 s, leaving the rest of the 7 s for the flight and the landing.
    m->object().transform().setPosition({0, 1.0f, 120});
    s.seconds(0.5f);
    car->object().getComponent<sky::RigidBody>()->setVelocity({0, 0, 28});  // ~100 km/h
    s.engine.input().holdControl("gas", 2);
    float highest = 0;
    bool airborne = false;
    s.runUntil(7, [&] {
        highest = std::max(highest, car->transform().position().y);
        // Only counts beyond the end of the wedge, so a moment without wheel contact earlier in
        // the run, such as while settling after the spawn, is not taken for the jump.
        airborne |= car->wheelsOnGround() == 0 && car->transform().position().z > 125;
        return false;
    });
    EXPECT_TRUE(airborne);
    EXPECT_GT(highest, 3.0f);
    EXPECT_GT(car->transform().position().z, 160.0f);
    EXPECT_GT(upright(car), 0.97f);
    EXPECT_EQ(car->wheelsOnGround(), 4);
    EXPECT_NEAR(car->transform().position().x, 0, 2.0f);
}

TEST(Car, EngineSoundFollowsRpmAndTheSoundProfile) {
    VehicleScene s;
    s.road(1000);
    CarController* car = s.car({0, 0.2f, 0});
    car->engineClip = sky::synthesise("engine");
    s.seconds(1);
    // The test adds no audio source itself: the car has to provide one on its own object once it
    // has a clip.
    auto* src = car->object().getComponent<sky::AudioSource>();
    ASSERT_NE(src, nullptr);
    EXPECT_EQ(src->clip, car->engineClip);
    EXPECT_TRUE(src->loop);
    EXPECT_TRUE(src->isPlaying());
    EXPECT_NEAR(src->volume, car->idleEngineVolume, 0.05f);
    EXPECT_NEAR(src->pitch, car->minEnginePitch, 0.05f);
    s.engine.input().holdControl("gas", 3);
    s.seconds(3);
    EXPECT_GT(src->pitch, car->minEnginePitch + 0.2f);
    EXPECT_LE(src->pitch, car->maxEnginePitch);
    // The level controller's "stop" profile silences it.
    car->idleEngineVolume = 0;
    car->minEnginePitch = 0;
    car->maxEnginePitch = 1;
    car->minEngineVolume = 0;
    car->maxEngineVolume = 0;
    // The profile is changed on a running car and read back after two steps, so the car has to
    // keep reading these fields, not just at start. With both ends of the volume range at 0, the
    // result is silent at whatever rpm the engine has.
    s.steps(2);
    EXPECT_EQ(src->volume, 0.0f);
}

TEST(Car, ACarWithoutWheelsFailsItsSceneFileOrLogsNamingTheField) {
    sky::registerVehicleComponents();
    namespace fs = std::filesystem;
    // The process id keeps test processes running at the same time out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("sky_car_" + std::to_string(::getpid()));
    fs::create_directories(dir / "scenes");
    VehicleScene s;
    sky::AssetRegistry assets(dir.string());
    struct Case {
        const char* wheels;
        const char* problem;
    };
    for (const Case& c : {Case{"[]", "a car needs wheels"},
                          Case{R"([{"position": [0, 0, 1], "grip": 2}])", "unknown field 'grip'"},
                          Case{R"([{"position": [0, 0, 1], "radius": -1}])", "radius"}}) {
        SCOPED_TRACE(c.wheels);
        // The stream is a temporary, closed at the end of this statement, so the text is on disk
        // before the scene is built from it. Each case overwrites the file of the one before.
        std::ofstream(dir / "scenes/car.json") << R"({"objects": [{"name": "Car", "components": [
            {"class": "RigidBody", "mass": 1200}, {"class": "CarController", "wheels": )"
                                               << c.wheels << "}]}]}";
        std::string err;
        EXPECT_EQ(sky::SceneBuilder::buildNow("scenes/car.json", 1, assets, err), nullptr);
        // The message has to name the field as well as the problem, even when the fault lies
        // inside one entry of the list.
        EXPECT_NE(err.find("wheels"), std::string::npos) << err;
        EXPECT_NE(err.find(c.problem), std::string::npos) << err;
    }
    fs::remove_all(dir);

    // A car put together in code has no scene file to reject, so the same mistake has to appear in
    // the log instead, with the object's path.
    SceneObject* o = s.scene->create("Bare");
    o->addComponent<sky::RigidBody>();
    o->addComponent<CarController>();
    s.steps(2);
    EXPECT_TRUE(s.engine.log().contains("CarController on '/Bare': field 'wheels' is empty: a car needs wheels (list "
                                        "four, each with position, front, powered and radius)"));
}

TEST(Car, BrakeHeldAtAStandstillReversesAndTheHandbrakeSlowsIt) {
    {
        VehicleScene s;
        s.road();
        // Starts at z = 100 because the road begins at z = -20, which leaves 120 m to reverse
        // over.
        CarController* car = s.car({0, 0.2f, 100});
        s.seconds(0.5f);
        s.engine.input().holdControl("brake", 6);
        s.seconds(6);
        EXPECT_LT(car->forwardSpeed(), -5.0f);
        EXPECT_EQ(car->gear(), -1);
        EXPECT_LT(car->speedKmh(), car->reverseSpeed + 2.0f);
        EXPECT_LT(car->transform().position().z, 90.0f);
        EXPECT_EQ(car->wheelsOnGround(), 4);
    }
    {
        VehicleScene s;
        s.road();
        CarController* car = s.car({0, 0.2f, 0});
        car->object().getComponent<sky::RigidBody>()->setVelocity({0, 0, 20});
        s.steps(1);
        s.engine.input().holdControl("handbrake", 2);
        s.seconds(2);
        // Losing at least 32 km/h in 2 s means an average deceleration of about 4.4 m/s² or more.
        EXPECT_LT(car->speedKmh(), 40.0f);  // from 72 km/h
        EXPECT_GT(upright(car), 0.98f);
    }
}

TEST(Car, AMovingKinematicPlatformCarriesTheCarStandingOnIt) {
    VehicleScene s;
    SceneObject* deck = s.slab({0, -0.5f, 0}, {12, 1, 12});
    auto* rb = deck->addComponent<sky::RigidBody>();
    rb->isKinematic = true;
    CarController* car = s.car({0, 0.2f, 0});
    s.seconds(1);
    for (int i = 0; i < 200; ++i) {  // 2 s sideways at 2 m/s
        // The deck is moved by its transform, with no velocity given, 0.02 m before each step: 4 m
        // after 200 steps. A car left behind at x = 0 would still be above it, as the deck then
        // spans x = -2 to 10, so the position check is the one that proves the carrying.
        deck->transform().setPosition({0.02f * float(i + 1), -0.5f, 0});
        s.steps(1);
    }
    EXPECT_NEAR(car->transform().position().x, 4.0f, 0.5f);
    EXPECT_NEAR(car->transform().position().z, 0.0f, 0.5f);
    EXPECT_EQ(car->wheelsOnGround(), 4);
}
