// One car driving on a track of 500 static pieces with 200 triggers: the cost of one fixed step of the
// whole engine (a frame of exactly one fixed step: input, fixedUpdate of every component, the car's own
// step, Bullet, pose write-back, trigger entries, update, lateUpdate) against the bare Bullet step of the
// same world in the same run (Bullet's raycast vehicle update plus stepSimulation).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/path/path_follower.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics_module.h"
#include "engine/physics/rigid_body.h"
#include "engine/vehicle/autopilot.h"
#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/nitro_hook.h"
#include "engine/vehicle/vehicle_module.h"

namespace {

using namespace sky;

class Hook : public Component, public NitroHook {
public:
    void nitroActivated() override {}
    void nitroDeactivated() override {}
};

class CoinCounter : public Component {
public:
    int entries = 0;
    void onTriggerEnter(SceneObject&) override { ++entries; }
};

struct Track {
    Engine engine{EngineConfig{}, std::make_unique<TestPlatform>()};
    Scene* scene;
    CarController* car;
    CoinCounter* counter;
    PhysicsWorld* world;
    const float dt;

    Track() : dt(0.01f) {
        engine.log().setEcho(false);
        installVehicle(engine);
        engine.scenes().setActive(std::make_unique<Scene>("bench", 1));
        scene = engine.scenes().active();
        SceneObject* level = scene->create("Level");
        // 500 road tiles, 10 x 10 m, in a 25 x 20 grid.
        for (int i = 0; i < 25; ++i)
            for (int j = 0; j < 20; ++j) {
                SceneObject* t = scene->create("Tile", level);
                t->transform().setPosition({-125 + 10.0f * i + 5, -0.5f, -100 + 10.0f * j + 5});
                t->addComponent<BoxCollider>()->size = {10, 1, 10};
            }
        // 200 coins: half on the car's circle, half scattered.
        const float radius = 60;
        for (int k = 0; k < 200; ++k) {
            SceneObject* c = scene->create("Coin", level);
            c->setTag("coin");
            float a = 2 * kPi * float(k) / 100;
            Vec3 p = k < 100 ? Vec3{radius * std::cos(a), 1, radius * std::sin(a)}
                             : Vec3{-110 + 2.2f * float(k - 100), 1, 90};
            c->transform().setPosition(p);
            auto* col = c->addComponent<BoxCollider>();
            col->size = {1, 1, 1};
            col->isTrigger = true;
        }
        SceneObject* fx = scene->create("NitroEffect");
        fx->setTag("NOSEffect");
        fx->addComponent<Hook>();

        SceneObject* pathObj = scene->create("Path");
        pathObj->setActive(false);
        auto* path = pathObj->addComponent<WaypointPath>();
        for (int k = 0; k < 48; ++k) {
            float a = 2 * kPi * float(k) / 48;
            path->points.push_back({radius * std::cos(a), 0, radius * std::sin(a)});
        }
        path->closed = true;
        pathObj->setActive(true);

        SceneObject* o = scene->create("Car");
        o->setActive(false);
        o->setTag("Player");
        o->transform().setPosition({radius, 0.2f, 0});
        auto* rb = o->addComponent<RigidBody>();
        rb->mass = 1200;
        auto* body = o->addComponent<BoxCollider>();
        body->center = {0, 0.8f, 0};
        body->size = {1.8f, 0.6f, 4.2f};
        car = o->addComponent<CarController>();
        for (float z : {1.35f, -1.35f})
            for (float x : {-0.8f, 0.8f}) car->wheels.push_back({{x, 0.38f, z}, z > 0, true, 0.38f, {}});
        counter = o->addComponent<CoinCounter>();
        auto* ap = o->addComponent<Autopilot>();
        ap->path = path;
        ap->targetSpeed = 90;
        o->setActive(true);
        for (int i = 0; i < 300; ++i) engine.frame(dt);  // up to speed
        world = physicsWorld(*scene);
    }
    // Every few seconds the car is put back on its circle, moving, so every variant measures a car
    // driving over the tiles (the bare step has nobody steering it).
    int sinceReset = 0;
    void keepOnTrack() {
        if (++sinceReset < 500) return;
        sinceReset = 0;
        auto* rb = car->object().getComponent<RigidBody>();
        rb->teleport({60, 0, 0}, Quat::identity());
        rb->setVelocity({0, 0, 15});
        rb->setAngularVelocity({0, 0, 0});
    }
    void engineStep() {
        keepOnTrack();
        engine.frame(dt);
    }
    void moduleStep() {
        keepOnTrack();
        world->step(dt);
    }
    void bareStep() {
        keepOnTrack();
        static_cast<btRaycastVehicle*>(car->nativeVehicle())->updateVehicle(dt);
        world->bullet().stepSimulation(dt, 0);
    }
};

Track& track() {
    static Track t;
    return t;
}

void BM_EngineFixedStep(benchmark::State& state) {
    Track& t = track();
    double fixed = 0, update = 0, late = 0;
    for (auto _ : state) {
        t.engineStep();
        fixed += t.engine.phaseTimes().fixed;
        update += t.engine.phaseTimes().update;
        late += t.engine.phaseTimes().late;
    }
    double n = double(state.iterations());
    state.counters["fixed_us"] = fixed / n * 1000;
    state.counters["update_us"] = update / n * 1000;
    state.counters["late_us"] = late / n * 1000;
    state.counters["speed_kmh"] = t.car->speedKmh();
    state.counters["statics"] = double(t.world->staticCount());
    state.counters["triggers"] = double(t.world->triggerCount());
}
BENCHMARK(BM_EngineFixedStep);

void BM_BareBulletStep(benchmark::State& state) {
    Track& t = track();
    for (auto _ : state) t.bareStep();
}
BENCHMARK(BM_BareBulletStep);

// The physics module's own step (sync, the car's step, Bullet, write-back, trigger entries) without the
// rest of the frame.
void BM_PhysicsModuleStep(benchmark::State& state) {
    Track& t = track();
    for (auto _ : state) t.moduleStep();
}
BENCHMARK(BM_PhysicsModuleStep);

// All three on the same world, taking turns in blocks of 100 steps, so machine noise hits them alike and
// none of them always runs with the caches another left behind: the whole engine's step and the physics
// module's alone as a ratio to the bare Bullet step (engine_x, physics_x; the goal is at most 1.2).
void BM_EngineOverBullet(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    Track& t = track();
    double spent[3] = {0, 0, 0};
    long steps[3] = {0, 0, 0};
    int before = t.counter->entries;
    long i = 0;
    for (auto _ : state) {
        int which = int((i++ / 100) % 3);
        auto a = Clock::now();
        if (which == 0) t.engineStep();
        else if (which == 1) t.moduleStep();
        else t.bareStep();
        spent[which] += double(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - a).count());
        ++steps[which];
    }
    double engine = spent[0] / double(steps[0]), physics = spent[1] / double(steps[1]), bare = spent[2] / double(steps[2]);
    state.counters["engine_us"] = engine / 1000;
    state.counters["physics_us"] = physics / 1000;
    state.counters["bullet_us"] = bare / 1000;
    state.counters["engine_x"] = engine / bare;
    state.counters["physics_x"] = physics / bare;
    state.counters["trigger_entries"] = double(t.counter->entries - before);
    constexpr double kGoal = 1.2;
    char label[160];
    std::snprintf(label, sizeof label, "goal engine_x and physics_x <= %.1f: engine %s, physics %s", kGoal,
                  engine / bare <= kGoal ? "met" : "not met", physics / bare <= kGoal ? "met" : "not met");
    state.SetLabel(label);
}
BENCHMARK(BM_EngineOverBullet)->Iterations(60000);

}  // namespace

BENCHMARK_MAIN();
