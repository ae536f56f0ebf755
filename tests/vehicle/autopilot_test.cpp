/*
 * Drives the fixture's car round a generated oval under Autopilot and checks that it stays on the
 * road, picks up speed and hands control back. buildOval lays the boxes and the tagged path, then
 * a test spawns the car on the +x straight and steps the engine. The path is either set on the
 * component directly or found by its tag through the scenario hook, so the oval has to exist
 * before the hook is switched on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/path/path_follower.h"
#include "engine/vehicle/autopilot.h"
#include "vehicle_fixture.h"

using namespace skytest;
using sky::Autopilot;
using sky::SceneObject;
using sky::Vec3;

namespace {

constexpr float kRadius = 25, kStraight = 60, kWidth = 10;
constexpr float kPi = sky::kPi;

// A flat oval of box pieces floating in the air (leaving it means falling), with its centre line as a
// closed path tagged "AutopilotPath". Driven anticlockwise seen from above, starting up the +x straight.
sky::WaypointPath* buildOval(VehicleScene& s) {
    const float half = kStraight / 2;
    s.slab({kRadius, -0.5f, 0}, {kWidth, 1, kStraight});
    s.slab({-kRadius, -0.5f, 0}, {kWidth, 1, kStraight});
    std::vector<Vec3> line;
    const int n = 16;
    for (int end = 0; end < 2; ++end) {
        float cz = end == 0 ? half : -half;
        float start = end == 0 ? 0 : kPi;
        for (int i = 0; i < n; ++i) {
            float a0 = start + kPi * float(i) / n, a1 = start + kPi * float(i + 1) / n, am = (a0 + a1) / 2;
            // Each piece is as long as the chord at the outer edge, so neighbours meet there and
            // overlap further in: 2 * 30 * sin(pi / 32) is about 5.88 m, and 5% more makes 6.18 m.
            // Sizing by the centre line would leave wedge-shaped gaps on the outside.
            float len = 2 * (kRadius + kWidth / 2) * std::sin((a1 - a0) / 2) * 1.05f;
            Vec3 tangent{-std::sin(am), 0, std::cos(am)};
            s.slab({kRadius * std::cos(am), -0.5f, cz + kRadius * std::sin(am)}, {kWidth, 1, len},
                   std::atan2(tangent.x, tangent.z) * sky::kRad2Deg);
        }
        // Both ends of the arc are included (17 points), so the straights are just the segments
        // joining the arcs: x = -25 from z = 30 to -30, and the closing one at x = 25.
        for (int i = 0; i <= n; ++i) {
            float a = start + kPi * float(i) / n;
            line.push_back({kRadius * std::cos(a), 0, cz + kRadius * std::sin(a)});
        }
    }
    SceneObject* o = s.scene->create("Path");
    // Inactive until the points are in, so the path does not wake up empty.
    o->setActive(false);
    o->setTag("AutopilotPath");
    auto* path = o->addComponent<sky::WaypointPath>();
    path->points = line;
    path->closed = true;
    o->setActive(true);
    return path;
}

}  // namespace

TEST(Autopilot, CompletesAClosedLoopWithoutLeavingIt) {
    VehicleScene s;
    sky::WaypointPath* path = buildOval(s);
    sky::CarController* car = s.car({kRadius, 0.2f, -kStraight / 2 + 5});
    auto* ap = car->object().addComponent<Autopilot>();
    ap->path = path;
    ap->targetSpeed = 70;
    // Two straights and two half circles: 120 + 157 = 277 m. The extra 10 m in the end condition
    // carry the car past its starting point.
    const float lap = 2 * kStraight + 2 * kPi * kRadius;
    float lowest = 1e9f, farthest = 0, fastest = 0;
    bool done = s.runUntil(60, [&] {
        lowest = std::min(lowest, car->transform().position().y);
        farthest = std::max(farthest, ap->distanceFromPath());
        fastest = std::max(fastest, car->speedKmh());
        return ap->travelled() > lap + 10;
    });
    EXPECT_TRUE(done) << "travelled " << ap->travelled() << " of " << lap;
    EXPECT_GT(lowest, -0.3f);                  // never fell off
    EXPECT_LT(farthest, kWidth / 2 - 1.5f);    // all four wheels stayed on the road
    EXPECT_GT(fastest, 50.0f);
    EXPECT_GT(car->transform().up().y, 0.95f);
}

TEST(Autopilot, ScenarioHookDrivesWhicheverCarIsLiveAndLetsGo) {
    VehicleScene s;
    auto& hook = s.engine.scenarioHooks().autopilot;
    ASSERT_TRUE(hook);
    std::string err;
    EXPECT_FALSE(hook(true, err));
    EXPECT_EQ(err, "no object tagged AutopilotPath with a WaypointPath in this scene");

    sky::WaypointPath* path = buildOval(s);
    // The refused call left its message here, and the next check prints err if it fails.
    err.clear();
    EXPECT_TRUE(hook(true, err)) << err;
    s.steps(5);  // no car yet: nothing to drive
    sky::CarController* car = s.car({kRadius, 0.2f, -kStraight / 2 + 5});  // spawned later
    s.steps(2);
    auto* ap = car->object().getComponent<Autopilot>();
    ASSERT_NE(ap, nullptr);
    EXPECT_EQ(ap->path.get(), path);
    s.seconds(3);
    EXPECT_GT(car->speedKmh(), 20.0f);

    EXPECT_TRUE(hook(false, err));
    s.steps(1);
    EXPECT_EQ(car->object().getComponent<Autopilot>(), nullptr);
    float released = car->speedKmh();
    s.seconds(2);
    EXPECT_LT(car->speedKmh(), released - 2.5f);  // nobody drives it now: it slows down
}

TEST(Autopilot, ThePlayersControlsStillCountWhileItDrives) {
    VehicleScene s;
    buildOval(s);
    std::string err;
    ASSERT_TRUE(s.engine.scenarioHooks().autopilot(true, err)) << err;
    sky::CarController* car = s.car({kRadius, 0.2f, -kStraight / 2 + 5});
    s.seconds(3);
    // The baseline has to be well above zero, since the last check wants a drop of more than 10
    // km/h.
    float driven = car->speedKmh();
    EXPECT_GT(driven, 20.0f);
    s.engine.input().holdControl("brake", 1);  // the player's brake beats the autopilot's gas
    s.seconds(1);
    EXPECT_LT(car->speedKmh(), driven - 10.0f);
}
