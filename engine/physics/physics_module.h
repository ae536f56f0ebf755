// The physics engine module ("physics"): steps the physics world of the active scene, and of the objects
// kept across loads, once per fixed step (after every component's fixedUpdate), then trigger entries are
// delivered. installPhysics registers the physics components and adds the module once. Ray queries go
// through raycast(); main thread only.
#pragma once

#include "engine/core/engine.h"
#include "engine/physics/physics_world.h"

namespace sky {

class PhysicsModule : public EngineModule {
public:
    const char* name() const override { return "physics"; }
    void fixedStep(float dt) override;
};

void registerPhysicsComponents();
void installPhysics(Engine& engine);

// The physics world of a scene, or nullptr when nothing in it has a collider or body yet.
PhysicsWorld* physicsWorld(Scene& scene);

// The closest non-trigger collider along a ray, on the given layers.
bool raycast(Scene& scene, Vec3 from, Vec3 dir, float maxDist, RaycastHit& hit, int layerMask = ~0);
bool raycast(Scene& scene, const RayQuery& query, RaycastHit& hit);

}  // namespace sky
