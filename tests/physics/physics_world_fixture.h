// A live scene with the physics module installed, and helpers to build bodies and track pieces from code.
#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics_module.h"
#include "engine/physics/rigid_body.h"

namespace skytest {

// The engine owns the scene; the raw pointer is borrowed and stays good only while that scene
// exists. Physics is installed before the scene is made active.
struct PhysicsScene {
    sky::Engine engine{sky::EngineConfig{}, std::make_unique<sky::TestPlatform>()};
    sky::Scene* scene = nullptr;

    PhysicsScene() {
        engine.log().setEcho(false);
        sky::installPhysics(engine);
        engine.scenes().setActive(std::make_unique<sky::Scene>("physics", 1));
        scene = engine.scenes().active();
    }
    // Frames of exactly one fixed step each.
    void steps(int n) {
        for (int i = 0; i < n; ++i) engine.frame(engine.time().fixedDeltaTime);
    }
    // Rounds to the nearest whole step: with a 0.01 s step, 0.5 s gives 50, even if the float
    // division lands just under it.
    void seconds(float s) { steps(int(s / engine.time().fixedDeltaTime + 0.5f)); }

    // Has no RigidBody, so it is a static piece or a trigger until the caller adds one. The
    // position is in world space, even under a parent.
    sky::SceneObject* box(const char* name, sky::Vec3 pos, sky::Vec3 size, sky::SceneObject* parent = nullptr,
                          bool trigger = false) {
        sky::SceneObject* o = scene->create(name, parent);
        o->transform().setPosition(pos);
        auto* c = o->addComponent<sky::BoxCollider>();
        c->size = size;
        c->isTrigger = trigger;
        return o;
    }
    sky::SceneObject* ground(float size = 200) { return box("Ground", {0, -0.5f, 0}, {size, 1, size}); }
    sky::PhysicsWorld& world() { return scene->service<sky::PhysicsWorld>(); }
};

}  // namespace skytest
