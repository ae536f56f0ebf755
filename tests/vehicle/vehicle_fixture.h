// A live scene with physics and the vehicle package installed, a standard test car (1200 kg, four wheels,
// tagged "Player") and helpers for track pieces. Frames are one fixed step each.
#pragma once

#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics_module.h"
#include "engine/physics/rigid_body.h"
#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/vehicle_module.h"

namespace skytest {

struct VehicleScene {
    sky::Engine engine{sky::EngineConfig{}, std::make_unique<sky::TestPlatform>()};
    sky::Scene* scene = nullptr;

    VehicleScene() {
        engine.log().setEcho(false);
        sky::installVehicle(engine);
        engine.scenes().setActive(std::make_unique<sky::Scene>("vehicle", 1));
        scene = engine.scenes().active();
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) engine.frame(engine.time().fixedDeltaTime);
    }
    void seconds(float s) { steps(int(s / engine.time().fixedDeltaTime + 0.5f)); }
    // Runs until `done` holds (checked every step) or the time is up; returns whether it held.
    template <class F>
    bool runUntil(float maxSeconds, F&& done) {
        int n = int(maxSeconds / engine.time().fixedDeltaTime);
        for (int i = 0; i < n; ++i) {
            engine.frame(engine.time().fixedDeltaTime);
            if (done()) return true;
        }
        return false;
    }

    // A box whose top face is at `top`, centred on (x, z), turned by `yaw` degrees.
    sky::SceneObject* slab(sky::Vec3 centre, sky::Vec3 size, float yaw = 0, float pitch = 0) {
        sky::SceneObject* o = scene->create("Slab");
        o->transform().setPosition(centre);
        o->transform().setRotation(sky::Quat::euler({pitch, yaw, 0}));
        o->addComponent<sky::BoxCollider>()->size = size;
        return o;
    }
    sky::SceneObject* road(float length = 400, float width = 12) {
        return slab({0, -0.5f, length / 2 - 20}, {width, 1, length});
    }

    // The standard car: origin at the bottom of the wheels, facing +z.
    sky::CarController* car(sky::Vec3 pos, float yaw = 0) {
        sky::SceneObject* o = scene->create("Car");
        o->setActive(false);  // configure before awake, as a scene file does
        o->setTag("Player");
        o->transform().setPosition(pos);
        o->transform().setRotation(sky::Quat::euler({0, yaw, 0}));
        auto* rb = o->addComponent<sky::RigidBody>();
        rb->mass = 1200;
        rb->angularDrag = 0.1f;
        auto* body = o->addComponent<sky::BoxCollider>();
        body->center = {0, 0.8f, 0};
        body->size = {1.8f, 0.6f, 4.2f};
        auto* c = o->addComponent<sky::CarController>();
        for (float z : {1.35f, -1.35f})
            for (float x : {-0.8f, 0.8f}) c->wheels.push_back({{x, 0.38f, z}, z > 0, true, 0.38f, {}});
        o->setActive(true);
        return c;
    }
};

inline float yawOf(const sky::Transform& t) {
    sky::Vec3 f = t.forward();
    return std::atan2(f.x, f.z) * sky::kRad2Deg;
}

}  // namespace skytest
