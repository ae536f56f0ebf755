// The whole game headless, as `skyway --headless` builds it (every module, the real build list, scenes
// and levels), with an in-memory store. Frames are 1/60 s; the car is the live one tagged "Player".
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "app/headless_game.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/path/path_follower.h"
#include "engine/physics/rigid_body.h"
#include "engine/store/pref_store.h"
#include "engine/vehicle/car_controller.h"

namespace playtest {

struct Game : sky::HeadlessGame {
    // No ad service: these tests drive the car, and no advert should come between.
    Game() : HeadlessGame(sky::HeadlessGameDef{.seed = 7, .runWideObjects = false}) {
        EXPECT_TRUE(error.empty()) << error;
    }
    // The gameplay scene on level `level` (0-based), after its start-up frame.
    bool playLevel(int level) {
        engine->prefs().setInt("LevelToPlay", level);
        std::string err;
        int index = engine->scenes().buildIndexOf("gameplay");
        if (index < 0 || !engine->scenes().loadSceneNow(index, err)) {
            ADD_FAILURE() << "gameplay scene: " << err;
            return false;
        }
        frames(2);
        return car() != nullptr && path() != nullptr;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) host->step(1.0f / 60);
    }
    sky::Scene& scene() { return *engine->scenes().active(); }
    sky::CarController* car() {
        for (sky::SceneObject* o : scene().findAllWithTag("Player"))
            if (auto* c = o->getComponent<sky::CarController>(); c && o->activeInHierarchy()) return c;
        return nullptr;
    }
    sky::WaypointPath* path() {
        for (sky::SceneObject* o : scene().findAllWithTag("AutopilotPath"))
            if (auto* p = o->getComponent<sky::WaypointPath>()) return p;
        return nullptr;
    }
    // Puts the car on the driving line `s` metres along the path, heading along it at `kmh`.
    void placeCar(float s, float kmh) {
        sky::WaypointPath* p = path();
        sky::CarController* c = car();
        sky::Vec3 dir = p->direction(s);
        c->transform().setPositionAndRotation(p->sample(s) + sky::Vec3{0, 0.3f, 0}, sky::lookRotation(dir));
        auto* rb = c->object().getComponent<sky::RigidBody>();
        rb->setVelocity(dir * (kmh / 3.6f));
        rb->setAngularVelocity({});
    }
};

// Heading of a direction in the ground plane, degrees (0 = +z, positive turning right towards +x).
inline float headingOf(sky::Vec3 d) { return std::atan2(d.x, d.z) * sky::kRad2Deg; }

inline float wrapDegrees(float a) {
    while (a > 180) a -= 360;
    while (a < -180) a += 360;
    return a;
}

// Sideways distance of `p` from the driving line (ground plane), and the path position nearest to it.
inline float offsetFromPath(const sky::WaypointPath& path, sky::Vec3 p, float* at = nullptr) {
    float best = 1e9f, bestS = 0;
    for (float s = 0; s <= path.length(); s += 0.25f) {
        sky::Vec3 q = path.sample(s);
        float d = std::hypot(q.x - p.x, q.z - p.z);
        if (d < best) { best = d; bestS = s; }
    }
    if (at) *at = bestS;
    return best;
}

}  // namespace playtest
