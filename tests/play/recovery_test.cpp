// A car never stays stuck: on the real game headless, a car on its roof, side or tail, or wedged with
// the gas held, shows the reset prompt and goes back to the last checkpoint by itself; nothing of the
// kind happens while the run does not have the car; and every car driven into every roadside object of
// every level (posts, towers, windmills, balloons, bombs, hammers, barrels, sliding bridges) is free
// again within the recovery time.
#include <string>
#include <vector>

#include "game/gameplay/car_recovery.h"
#include "game/gameplay/game_manager.h"
#include "game_fixture.h"

namespace playtest {
namespace {

game::GameManager& manager() { return *game::GameManager::instance.get(); }
game::CarRecovery& recovery() { return *manager().object().getComponent<game::CarRecovery>(); }
bool promptUp() { auto& p = recovery().prompt; return p.alive() && p->activeInHierarchy(); }

void setPose(Game& g, sky::Vec3 at, sky::Quat rot) {
    sky::CarController* car = g.car();
    car->transform().setPositionAndRotation(at, rot);
    auto* rb = car->object().getComponent<sky::RigidBody>();
    rb->setVelocity({});
    rb->setAngularVelocity({});
}

// Level index 1 ("Cloud Hopper"): the straight after the start runs along +z with its top at y = 10 and
// its rails at x = ±6.5 (see rail_test.cpp).
constexpr float kRoadTop = 10.0f;

struct Pose {
    const char* name;
    sky::Vec3 at;
    sky::Vec3 euler;  // degrees
    game::CarRecovery::Why why;
};

const Pose kPoses[] = {
    {"on its roof", {0, kRoadTop + 1.2f, 25}, {0, 0, 180}, game::CarRecovery::Why::Flipped},
    // Stood on its tail by the rail, it drops back on its wheels nose-first against the rail: wedged.
    {"on its tail by the rail", {-5.6f, kRoadTop + 2.4f, 25}, {-90, -90, 0}, game::CarRecovery::Why::Stuck},
    {"nose against the rail, gas held", {-5.0f, kRoadTop + 0.4f, 25}, {0, -90, 0}, game::CarRecovery::Why::Stuck},
};

// The prompt comes up (after a second tipped, or three seconds wedged), counts five seconds, and the car
// is back at the checkpoint standing still, as the reset button puts it; the prompt is gone.
TEST(CarRecovery, AStuckOrTippedCarPromptsThenGoesBackToTheCheckpoint) {
    for (const Pose& p : kPoses) {
        SCOPED_TRACE(p.name);
        Game g;
        ASSERT_TRUE(g.playLevel(1));
        const sky::Vec3 saved = manager().checkPointPositionSaver->transform().position();
        setPose(g, p.at, sky::Quat::euler(p.euler));
        g.engine->input().pressKey("Up");
        int promptFrame = -1, resetFrame = -1;
        for (int f = 0; f < 60 * 12 && resetFrame < 0; ++f) {
            g.frames(1);
            if (promptFrame < 0 && promptUp()) {
                promptFrame = f;
                EXPECT_EQ(recovery().why(), p.why);
            }
            if (promptFrame >= 0 && !promptUp()) resetFrame = f;
        }
        g.engine->input().releaseKey("Up");
        ASSERT_GE(promptFrame, 0) << "no prompt";
        ASSERT_GE(resetFrame, 0) << "no reset";
        EXPECT_NEAR((resetFrame - promptFrame) / 60.0f, 5.0f, 0.1f);
        sky::CarController* car = g.car();
        EXPECT_LT((car->transform().position() - saved).length(), 0.05f) << "not at the checkpoint";
        auto* rb = car->object().getComponent<sky::RigidBody>();
        EXPECT_TRUE(rb->kinematic()) << "the reset's hold";
        EXPECT_LT(rb->velocity().length(), 0.01f);
        g.frames(12);
        EXPECT_FALSE(rb->kinematic());
        EXPECT_GT(car->transform().up().y, 0.9f);
    }
}

// R resets at once, as the reset button does.
TEST(CarRecovery, RPutsTheCarBackAtOnce) {
    Game g;
    ASSERT_TRUE(g.playLevel(1));
    const sky::Vec3 saved = manager().checkPointPositionSaver->transform().position();
    setPose(g, {2, kRoadTop + 1.2f, 30}, sky::Quat::euler({0, 0, 180}));
    g.frames(3);
    g.engine->input().queueKeyTap("R");
    g.frames(2);
    EXPECT_LT((g.car()->transform().position() - saved).length(), 0.05f);
}

// While the run does not have the car, a car on its roof is left alone: no prompt, no reset.
struct Held {
    const char* name;
    void (*enter)(Game&);
};

const Held kHeld[] = {
    {"paused", [](Game&) { manager().onPauseButtonClick(); }},
    {"in the steering panel", [](Game&) { manager().onCustomizeClick(); }},
    {"failing", [](Game&) { manager().GameOver(); }},
    {"finished", [](Game&) { manager().levelCompleteFunction(); }},
    {"frozen for a scripted animation", [](Game&) { manager().freezeCar(); }},
};

TEST(CarRecovery, NothingHappensWhileTheRunDoesNotHaveTheCar) {
    for (const Held& h : kHeld) {
        SCOPED_TRACE(h.name);
        Game g;
        ASSERT_TRUE(g.playLevel(1));
        sky::CarController* car = g.car();
        setPose(g, {0, kRoadTop + 1.2f, 25}, sky::Quat::euler({0, 0, 180}));
        g.frames(30);
        h.enter(g);
        const sky::Vec3 at = car->transform().position();
        bool prompted = false;
        for (int f = 0; f < 60 * 8; ++f) {
            g.frames(1);
            prompted = prompted || promptUp();
        }
        EXPECT_FALSE(prompted);
        EXPECT_LT((car->transform().position() - at).length(), 1.0f) << "the car was moved";
    }
}

// The first level's intro: no car yet, nothing to watch.
TEST(CarRecovery, TheIntroHasNothingToWatch) {
    Game g;
    g.engine->prefs().setInt("LevelToPlay", 0);
    std::string err;
    ASSERT_TRUE(g.engine->scenes().loadSceneNow(g.engine->scenes().buildIndexOf("gameplay"), err)) << err;
    for (int f = 0; f < 60 * 3; ++f) {
        g.frames(1);
        ASSERT_FALSE(manager().carClone.alive());
        EXPECT_FALSE(recovery().watching());
        EXPECT_FALSE(promptUp());
    }
}

// Level index 3 ("Twin Turns"), after the 140 degree right curve: a car stood on its tail against the left
// rail at the windmill tower, gas held, is back at the checkpoint before the curve within the recovery
// time, whichever car it is.
TEST(CarRecovery, ACarOnItsTailAtTheTwinTurnsWindmillGoesBackToTheCheckpoint) {
    for (int carId = 0; carId < 4; ++carId) {
        SCOPED_TRACE(carId);
        Game g;
        g.engine->prefs().setInt("CarID", carId);
        ASSERT_TRUE(g.playLevel(3));
        sky::SceneObject* windmill = nullptr;
        for (const auto& group : manager().levelClone->children())
            for (const auto& o : group->children())
                if (group->name() == "Decor" && o->name() == "Windmill 1") windmill = o.get();
        ASSERT_NE(windmill, nullptr);
        sky::WaypointPath& path = *g.path();
        float s = 0;
        offsetFromPath(path, windmill->transform().position(), &s);
        // A checkpoint on the way saves the car's place, as driving through it would.
        setPose(g, path.sample(s - 60) + sky::Vec3{0, 0.3f, 0}, sky::lookRotation(path.direction(s - 60)));
        manager().checkPointReached();
        sky::Vec3 dir = path.direction(s);
        sky::Vec3 left{-dir.z, 0, dir.x};
        sky::Vec3 at = path.sample(s) + left * 3.6f + sky::Vec3{0, 2.4f, 0};
        const sky::Vec3 saved = manager().checkPointPositionSaver->transform().position();
        // Nose up, belly towards the road, the roof against the left rail.
        setPose(g, at, sky::lookRotation({0, 1, 0}, -left));
        g.engine->input().pressKey("Up");
        bool back = false;
        for (int f = 0; f < 60 * 10 && !back; ++f) {
            g.frames(1);
            back = (g.car()->transform().position() - saved).length() < 0.05f;
        }
        g.engine->input().releaseKey("Up");
        EXPECT_TRUE(back) << "the car was not put back within 10 s";
    }
}

// Every roadside object -------------------------------------------------------------------------------

struct Target {
    std::string name;
    sky::Vec3 at;
};

bool helper(const std::string& name) {
    for (const char* h : {"Path", "Sound", "Trigger", "Dust"})
        if (name.find(h) != std::string::npos) return true;
    return false;
}

// What stands by the road of the live level: the decor (a gantry's two posts each), the bombs and the
// moving parts (hammers, barrels, sliding bridges; their triggers are on the way to them).
std::vector<Target> roadside(sky::SceneObject& level) {
    std::vector<Target> out;
    for (const auto& group : level.children()) {
        const std::string g = group->name();
        if (g != "Decor" && g != "Movers" && g != "Hazards") continue;
        for (const auto& o : group->children()) {
            const std::string n = o->name();
            if (helper(n) || n.rfind("Water", 0) == 0) continue;
            if (n.rfind("Gantry", 0) == 0) {
                for (const auto& post : o->children())
                    if (post->name().rfind("Post", 0) == 0) out.push_back({n + " " + post->name(), post->transform().position()});
                continue;
            }
            out.push_back({n, o->transform().position()});
        }
    }
    return out;
}

float nearestOnPath(const sky::WaypointPath& path, sky::Vec3 p) {
    float s = 0;
    offsetFromPath(path, p, &s);
    return s;
}

// Free: on its wheels and driving on, or out of the run by a fall (the failed panel follows).
bool free(Game& g) {
    sky::CarController* car = g.car();
    if (manager().isGameOver) return true;
    return car && car->transform().up().y > 0.8f && car->speedKmh() > 10.0f;
}

// Placed 14 m before the object on the driving line, aimed at it at 40 km/h with the gas held, each car
// is free within the recovery time: 1.5 s to get there, at most 1 + 5 s tipped (3 + 5 s wedged), the
// reset's hold and two seconds to get going again.
constexpr float kRecoverySeconds = 1.5f + 3.0f + 5.0f + 0.1f + 2.0f;

TEST(CarRecovery, EveryCarDrivenIntoEveryRoadsideObjectIsFreeWithinTheRecoveryTime) {
    int runs = 0;
    for (int level = 0; level < 20; ++level)
    for (int carId = 0; carId < 4; ++carId) {
        Game g;
        g.engine->prefs().setInt("CarID", carId);
        g.engine->prefs().setInt("LevelToPlay", level);
        std::string err;
        ASSERT_TRUE(g.engine->scenes().loadSceneNow(g.engine->scenes().buildIndexOf("gameplay"), err)) << err;
        g.frames(2);
        if (level == 0) manager().functionToCallAfterHeliShow();  // the intro's end: the car is down
        g.frames(1);
        ASSERT_TRUE(g.car() && g.path());
        std::vector<Target> targets = roadside(*manager().levelClone);
        for (const Target& t : targets) {
            SCOPED_TRACE("level " + std::to_string(level) + ", car " + std::to_string(carId) + ": " + t.name);
            if (manager().isGameOver) manager().restartButton("test");
            sky::WaypointPath& path = *g.path();
            const float s = std::max(0.0f, nearestOnPath(path, t.at) - 14.0f);
            sky::Vec3 from = path.sample(s) + sky::Vec3{0, 0.3f, 0};
            sky::Vec3 dir = t.at - from;
            dir.y = 0;
            dir = dir.normalized();
            setPose(g, from, sky::lookRotation(dir));
            g.car()->object().getComponent<sky::RigidBody>()->setVelocity(dir * (40 / 3.6f));
            g.engine->input().pressKey("Up");
            int f = 0, start = 90;
            for (; f < kRecoverySeconds * 60; ++f) {
                g.frames(1);
                if (f >= start && free(g)) break;
            }
            g.engine->input().releaseKey("Up");
            EXPECT_LT(f, kRecoverySeconds * 60) << "still stuck after " << kRecoverySeconds << " s";
            ++runs;
        }
    }
    EXPECT_GT(runs, 100);
}

}  // namespace
}  // namespace playtest
