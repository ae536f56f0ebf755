/*
 * Connects the physics world to the engine loop, the component registry and ray queries. Worlds
 * are only looked up here, never created, so a scene without one is skipped when stepping and
 * gives no hit for a ray.
 */
#include "engine/physics/physics_module.h"

#include <memory>

#include "engine/io/registry.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics_fields.h"
#include "engine/physics/rigid_body.h"

namespace sky {

// The active scene's world steps before the persistent one; either may be absent.
void PhysicsModule::fixedStep(float dt) {
    SceneManager& sm = engine().scenes();
    if (Scene* a = sm.active())
        if (auto* w = a->findService<PhysicsWorld>()) w->step(dt);
    if (auto* w = sm.persistent().findService<PhysicsWorld>()) w->step(dt);
}

void registerPhysicsComponents() {
    Registry& r = Registry::get();
    r.add<RigidBody>("RigidBody");
    r.add<Collider>("Collider");
    r.add<BoxCollider, Collider>("BoxCollider");
    r.add<SphereCollider, Collider>("SphereCollider");
    r.add<CapsuleCollider, Collider>("CapsuleCollider");
    r.add<ConvexHullCollider, Collider>("ConvexHullCollider");
    r.add<MeshCollider, Collider>("MeshCollider");
}

void installPhysics(Engine& engine) {
    registerPhysicsComponents();
    // A second module would step each world twice per fixed step.
    if (!engine.module<PhysicsModule>()) engine.addModule(std::make_unique<PhysicsModule>());
}

PhysicsWorld* physicsWorld(Scene& scene) { return scene.findService<PhysicsWorld>(); }

bool raycast(Scene& scene, Vec3 from, Vec3 dir, float maxDist, RaycastHit& hit, int layerMask) {
    RayQuery q;
    q.from = from;
    q.direction = dir;
    q.maxDistance = maxDist;
    q.layerMask = layerMask;
    return raycast(scene, q, hit);
}

// On a miss, or without a world, hit keeps its previous contents, so read it only after true.
bool raycast(Scene& scene, const RayQuery& query, RaycastHit& hit) {
    auto* w = scene.findService<PhysicsWorld>();
    return w && w->raycast(query, hit);
}

}  // namespace sky
