// Keyboard steering on a real track (level index 3, "Twin Turns"): a half-second tap of a steering key
// at speed turns the car without throwing it into a rail, because the keys ramp in and out; a car
// wedged nose-first against a rail backs out on one press of the brake key.
#include "game_fixture.h"

namespace playtest {
namespace {

// Where the first bend of the path begins: the first point whose heading leaves the start's by a degree.
float firstBend(const sky::WaypointPath& p) {
    float h0 = headingOf(p.direction(1));
    for (float s = 1; s < p.length(); s += 0.5f)
        if (std::fabs(wrapDegrees(headingOf(p.direction(s)) - h0)) > 1.0f) return s;
    return -1;
}

// The road there is 12 m wide between the rails and the car 1.8 m: its centre stays within 5.1 m of the
// driving line unless it touches a rail.
constexpr float kClearOfTheRails = 4.5f;

TEST(KeyboardSteering, AHalfSecondTapInTheFirstBendKeepsTheCarBetweenTheRails) {
    for (float kmh : {50.0f, 90.0f}) {
        SCOPED_TRACE(kmh);
        Game g;
        ASSERT_TRUE(g.playLevel(3));
        sky::WaypointPath& path = *g.path();
        float bend = firstBend(path);
        ASSERT_GT(bend, 0);
        g.placeCar(bend - 10, kmh);  // 10 m before the bend, at speed, on the driving line
        g.frames(20);
        sky::CarController* car = g.car();
        float h0 = headingOf(car->transform().forward());
        float worst = 0;
        g.engine->input().pressKey("Left");  // the bend turns left
        for (int f = 0; f < 120; ++f) {
            if (f == 30) g.engine->input().releaseKey("Left");
            g.frames(1);
            worst = std::max(worst, offsetFromPath(path, car->transform().position()));
        }
        EXPECT_LT(worst, kClearOfTheRails);
        EXPECT_LT(wrapDegrees(headingOf(car->transform().forward()) - h0), -5.0f);  // the tap did turn it
        EXPECT_GT(car->speedKmh(), kmh * 0.8f);  // no rail took the speed off
    }
}

TEST(KeyboardSteering, ACarWedgedNoseFirstAgainstARailBacksOutOnOnePress) {
    Game g;
    ASSERT_TRUE(g.playLevel(3));
    sky::WaypointPath& path = *g.path();
    const float s = 40;
    sky::Vec3 dir = path.direction(s);
    sky::Vec3 right{dir.z, 0, -dir.x};
    sky::CarController* car = g.car();
    // 2 m right of the line, nose 40 degrees towards the right rail: gas drives it in and keeps it there.
    sky::Quat rot = sky::lookRotation(dir) * sky::Quat::axisAngle({0, 1, 0}, 40);
    car->transform().setPositionAndRotation(path.sample(s) + right * 2.0f + sky::Vec3{0, 0.3f, 0}, rot);
    car->object().getComponent<sky::RigidBody>()->setVelocity(rot.forward() * 6.0f);
    sky::Input& in = g.engine->input();
    in.pressKey("Up");
    g.frames(120);
    in.releaseKey("Up");
    g.frames(30);
    sky::Vec3 wedged = car->transform().position();
    ASSERT_GT(offsetFromPath(path, wedged), 4.5f) << "the car should be against the rail";
    in.pressKey("Down");
    g.frames(150);  // the rail has no friction: the car still rolls along it at walking pace at first
    EXPECT_LT(car->forwardSpeed(), -2.0f);
    EXPECT_GT((car->transform().position() - wedged).length(), 2.0f);
}

}  // namespace
}  // namespace playtest
