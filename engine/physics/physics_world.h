// The physics world of one scene (a SceneService): one Bullet dynamics world holding the scene's bodies,
// static colliders and trigger volumes. Components only report changes (enabled, disabled, refreshed); the
// world applies them at the start of the next step, steps Bullet once per fixed step, writes poses back
// to the transforms and then delivers trigger entries ("callbacks only record; act after the step").
// Main thread only; owned by its Scene, which frees it after its objects.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/core/object.h"
#include "engine/core/scene.h"

namespace sky {

class Collider;
class RigidBody;
class PhysicsWorld;

// A Bullet shape built from a collider, with the mesh data it points into.
struct NativeShape {
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleMesh> mesh;
    std::vector<std::unique_ptr<btCollisionShape>> parts;  // children of a compound `shape`
    ~NativeShape();
};

// Implemented by components that drive a body themselves (the car controller). Called around each Bullet
// step for every listener whose component is alive, whether it is enabled or its object active or not (it
// checks): before the step, and after it once poses are written back (before trigger entries). The world
// may be changed from here; Bullet is not stepping.
class PhysicsStepListener {
public:
    virtual ~PhysicsStepListener() = default;
    virtual void prePhysicsStep(PhysicsWorld& world, float dt) = 0;
    virtual void postPhysicsStep(PhysicsWorld& world, float dt) {}
};

struct RaycastHit {
    Vec3 point;
    Vec3 normal;
    float distance = 0;
    Ref<SceneObject> object;   // the collider's object (for a body, the body's object)
    Ref<RigidBody> body;       // set when the hit belongs to a body
};

struct RayQuery {
    Vec3 from;
    Vec3 direction;              // need not be normalised
    float maxDistance = 1000.0f;
    int layerMask = ~0;          // bit per SceneObject layer
    bool hitTriggers = false;
    const SceneObject* ignore = nullptr;  // skips this object's body and colliders (e.g. the car itself)
    float radius = 0;            // > 0: sweeps a sphere of this radius (a thick ray); distance is then how
                                 // far its centre got before touching
};

// Collision groups: statics meet bodies; triggers meet bodies (kinematic ones too); kinematic bodies do
// not meet statics.
enum PhysicsGroup : int { kGroupStatic = 1, kGroupDynamic = 2, kGroupKinematic = 4, kGroupTrigger = 8 };

class PhysicsWorld : public SceneService {
public:
    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld() override;

    Scene& scene() const { return scene_; }
    btDiscreteDynamicsWorld& bullet() { return *world_; }
    void setGravity(Vec3 g);
    Vec3 gravity() const;

    // One fixed step: apply reported changes, sync moved transforms into bodies, run step listeners, one
    // Bullet step, write poses back, deliver trigger entries.
    void step(float dt);
    // Applies reported changes now (raycasts and listeners call it; cheap when nothing changed).
    void flush();
    // `flushFirst` false: as the world stands, for callers in the middle of a step (a car's own step must
    // not have bodies rebuilt under it).
    bool raycast(const RayQuery& q, RaycastHit& hit, bool flushFirst = true);

    // Reports from components ---------------------------------------------------------------------
    void bodyChanged(RigidBody& rb);
    void colliderChanged(Collider& c);
    void addStepListener(Component& c);  // c must implement PhysicsStepListener
    // Kinematic switch and run-time settings of a body that is in the world.
    void applyBodySettings(RigidBody& rb);

    // Counts, for tests and the benchmark.
    size_t bodyCount() const { return bodyList_.size(); }
    size_t staticCount() const;
    size_t triggerCount() const;
    uint64_t steps() const { return steps_; }
    uint64_t triggerEntries() const { return triggerEntries_; }

    // Internal: what a Bullet collision object belongs to (its user pointer).
    struct Entry {
        bool isBody = false;
        bool trigger = false;
        Ref<SceneObject> object;
        int layer() const;
    };

private:
    struct BodyEntry;
    struct StaticEntry;
    struct StaticWatch;
    struct PendingCollider {
        uint64_t key;
        Ref<Collider> collider;
        Ref<RigidBody> oldBody;
    };

    void processPending();
    void ensureBody(RigidBody& rb, uint64_t key);
    void removeBody(uint64_t key);
    void rebuildBody(BodyEntry& e);
    void placeCollider(const PendingCollider& p);
    void removeStatic(uint64_t key);
    void buildStatic(Collider& c, uint64_t key);
    void addBodyToWorld(BodyEntry& e);
    void applySettings(BodyEntry& e, bool force);
    void syncTransforms();
    void placeStatics();
    void writeBack();
    void collectTriggers();
    void deliverTriggers();
    template <class F> void forEachListener(F&& f);
    RigidBody* ownerBodyOf(const Collider& c) const;

    Scene& scene_;
    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;

    std::unordered_map<uint64_t, std::unique_ptr<BodyEntry>> bodies_;
    std::vector<BodyEntry*> bodyList_;
    std::unordered_map<uint64_t, std::unique_ptr<StaticEntry>> statics_;
    std::vector<StaticEntry*> staticList_;
    std::vector<StaticWatch> watch_;  // side by side with staticList_
    std::vector<StaticEntry*> hot_;   // statics that moved lately
    static constexpr int kColdPeriod = 4, kHotSteps = 200;
    unsigned coldPhase_ = 0;
    int coldRounds_ = 0;
    // Statics built but not yet in the broadphase: they go in together at the end of processPending.
    std::vector<uint64_t> unplaced_;
    static constexpr size_t kRebuildBatch = 64;  // from this many at once the still tree is rebuilt whole
    size_t insertedAlone_ = 0;                   // statics inserted one by one since it was last rebuilt
    uint64_t seenChanges_ = 0;     // Transform::watchedChanges() when last read
    std::vector<std::pair<uint64_t, Ref<RigidBody>>> pendingBodies_;
    std::vector<PendingCollider> pendingColliders_;
    struct Listener {
        Ref<Component> component;
        PhysicsStepListener* listener;  // the component as a listener, cast once
    };
    std::vector<Listener> listeners_;
    std::unordered_set<uint64_t> reported_;  // colliders whose problem was logged

    struct TriggerPair {
        uint64_t bodyKey, triggerKey;
        Ref<SceneObject> bodyObject, triggerObject;
        bool operator==(const TriggerPair& o) const { return bodyKey == o.bodyKey && triggerKey == o.triggerKey; }
    };
    std::vector<TriggerPair> overlapping_, current_, entered_;
    float lastDt_ = 0.01f;
    uint64_t steps_ = 0;
    uint64_t triggerEntries_ = 0;
};

// Handle key of an object (index and generation), stable after the object is destroyed.
inline uint64_t handleKey(const Object& o) { return (uint64_t(o.handleGeneration()) << 32) | o.handleIndex(); }

}  // namespace sky
