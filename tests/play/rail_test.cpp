// Guard rails on a real track (level index 1, "Cloud Hopper", the 13 m wide straight after the start):
// a car driven into a rail, gas held, stays on the road between the rails, head-on or at a shallow
// angle, whichever of the four cars it is; and the live car's wheel contacts read what the car does.
#include "game_fixture.h"

namespace playtest {
namespace {

// The straight runs along +z from z = 8 to 53 with its top at y = 10; the rails stand from x = ±6.5 to
// ±7. Pressed nose-first against a rail with the gas held a car may rear up against it, but it never
// gets across, and let go it comes back down on its wheels.
constexpr float kRoadTop = 10.0f;
constexpr float kRailFace = 6.5f, kRailBack = 7.0f;

struct RailCase {
    const char* name;
    float kmh;
    float angle;  // degrees between the car's heading and the rail (90 = head-on)
    float x0, z0;
};

const RailCase kRailCases[] = {
    {"head-on at 30 km/h", 30, 90, 1, 25},
    {"head-on at 60 km/h", 60, 90, -1, 25},
    {"shallow at 60 km/h", 60, 15, 0, 12},
};

TEST(GuardRails, ACarDrivenIntoARailStaysOnTheRoad) {
    for (int carId = 0; carId < 4; ++carId)
    for (const RailCase& c : kRailCases) {
        SCOPED_TRACE(c.name);
        SCOPED_TRACE(carId);
        Game g;
        g.engine->prefs().setInt("CarID", carId);
        g.engine->prefs().setInt("Car" + std::to_string(carId), 3);  // owned: a level drives only owned cars
        ASSERT_TRUE(g.playLevel(1));
        sky::CarController* car = g.car();
        float a = c.angle * sky::kDeg2Rad;
        sky::Vec3 dir{std::sin(a), 0, std::cos(a)};  // towards the right rail (+x)
        sky::Quat rot = sky::lookRotation(dir);
        car->transform().setPositionAndRotation({c.x0, kRoadTop + 0.3f, c.z0}, rot);
        auto* rb = car->object().getComponent<sky::RigidBody>();
        rb->setVelocity(dir * (c.kmh / 3.6f));
        rb->setAngularVelocity({});
        g.engine->input().pressKey("Up");
        float highest = 0, widest = 0;
        for (int f = 0; f < 150; ++f) {
            g.frames(1);
            sky::Vec3 p = car->transform().position();
            if (f < 5) continue;
            if (p.z > 42) break;  // the shallow run slides on along the rail towards the bend
            highest = std::max(highest, p.y - kRoadTop);
            widest = std::max(widest, std::fabs(p.x));
        }
        g.engine->input().releaseKey("Up");
        g.engine->input().pressKey("Down");
        for (int f = 0; f < 120; ++f) {
            g.frames(1);
            widest = std::max(widest, std::fabs(car->transform().position().x));
        }
        g.engine->input().releaseKey("Down");
        sky::Vec3 p = car->transform().position();
        EXPECT_LT(widest, kRailBack) << "the car went over the rail";
        EXPECT_LT(highest, 2.0f) << "the car climbed the rail";
        EXPECT_LT(std::fabs(p.x), kRailFace);
        EXPECT_NEAR(p.y, kRoadTop, 0.6f);
        EXPECT_GT(car->transform().up().y, 0.9f) << "the car should stand on its wheels";
        EXPECT_GE(car->wheelsOnGround(), 3);
    }
}

// The live car the game spawned reports its wheels on the road while it drives, and none in the air.
TEST(GuardRails, TheLiveCarsWheelsReadTheirContacts) {
    Game g;
    ASSERT_TRUE(g.playLevel(1));
    sky::CarController* car = g.car();
    g.engine->input().pressKey("Up");
    int frames = 0, allDown = 0;
    for (; frames < 120; ++frames) {
        g.frames(1);
        allDown += car->wheelsOnGround() == 4 ? 1 : 0;
    }
    EXPECT_GT(car->speedKmh(), 30.0f);
    EXPECT_GT(allDown, frames * 9 / 10);
    // Lifted 5 m above the road, no wheel touches.
    car->transform().setPosition(car->transform().position() + sky::Vec3{0, 5, 0});
    g.frames(3);
    EXPECT_EQ(car->wheelsOnGround(), 0);
}

}  // namespace
}  // namespace playtest
