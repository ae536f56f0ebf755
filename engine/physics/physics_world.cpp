// The physics world (physics_world.h): one Bullet world per scene. Sections, in order:
//   Entries and helpers   what the world keeps per body and per static collider; ray and sweep filters
//   Construction          the world, its pools and broadphase; gravity and counts
//   Reports               what components tell it (a body or collider changed, a step listener)
//   Applying changes      pending reports become Bullet bodies (compound shapes, settings) and statics
//   Stepping              transforms in, the Bullet step, transforms out, trigger entries, listeners
//   Queries               ray casts and sweeps

#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/physics/bullet_math.h"
#include "engine/physics/colliders.h"
#include "engine/physics/rigid_body.h"

namespace sky {

// Entries and helpers ---------------------------------------------------------------------------------

NativeShape::~NativeShape() {
    shape.reset();  // the shape points into the mesh and its parts: free it first
    parts.clear();
    mesh.reset();
}

struct PhysicsWorld::BodyEntry : Entry {
    Ref<RigidBody> rb;
    uint64_t key = 0;
    size_t listIndex = 0;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btEmptyShape> empty;
    std::vector<std::unique_ptr<NativeShape>> parts;
    std::vector<Ref<Collider>> colliders;
    uint64_t stamp = 0;
    bool inWorld = false;
    bool needsRebuild = true;
    bool built = false;
    Vec3 comOffset{};  // centre of mass in the object's axes, scaled
    // Settings as last applied to Bullet.
    bool kinematic = false;
    float mass = -1, drag = -1, angularDrag = -1, dampingDt = 0;
    int gravity = -1, constraints = -1, ccd = -1;
};

struct PhysicsWorld::StaticEntry : Entry {
    Ref<Collider> collider;
    uint64_t key = 0;
    uint64_t objectKey = 0;
    size_t listIndex = 0;
    std::unique_ptr<btCollisionObject> obj;
    std::unique_ptr<NativeShape> shape;
    Vec3 scale{1, 1, 1};
    bool inWorld = false;
};

// What the step reads of every static collider, kept side by side (index = the entry's listIndex) so the
// per-step check touches one small record and the transform. The transform pointer is valid while the
// entry exists: a collider that goes away reports it, and reports are applied at the start of every step,
// before transforms are read.
struct PhysicsWorld::StaticWatch {
    const Transform* transform = nullptr;
    uint64_t stamp = 0;
    int stillSteps = 0;
    bool hot = false;      // moved lately: checked every step
    bool watched = false;  // counted on its transform (Transform::addWatch) while it is still
};

int PhysicsWorld::Entry::layer() const {
    SceneObject* o = object.get();
    return o ? o->layer() : 0;
}

namespace {

Vec3 absScale(const Transform& t) {
    Vec3 s = t.lossyScale();
    return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
}

// Bodies meet triggers whether dynamic or kinematic (a held car still notices a trigger moved onto it);
// two triggers, or a trigger and a static collider, never meet.
class SkyDispatcher : public btCollisionDispatcher {
public:
    using btCollisionDispatcher::btCollisionDispatcher;
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        bool ta = !a->hasContactResponse(), tb = !b->hasContactResponse();
        if (ta || tb) {
            if (ta && tb) return false;
            const btCollisionObject* other = ta ? b : a;
            return other->getInternalType() == btCollisionObject::CO_RIGID_BODY &&
                   !(other->getCollisionFlags() & btCollisionObject::CF_STATIC_OBJECT) && other->isActive();
        }
        return btCollisionDispatcher::needsCollision(a, b);
    }
};

bool queryMeets(const RayQuery& query, btBroadphaseProxy* proxy) {
    auto* co = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    auto* e = static_cast<const PhysicsWorld::Entry*>(co->getUserPointer());
    if (!e) return false;
    if (e->trigger && !query.hitTriggers) return false;
    int layer = e->layer();
    if (layer >= 0 && layer < 32 && !(query.layerMask & (1 << layer))) return false;
    if (query.ignore && e->object.get() == query.ignore) return false;
    return true;
}

struct SkyRayCallback : btCollisionWorld::ClosestRayResultCallback {
    SkyRayCallback(const btVector3& from, const btVector3& to, const RayQuery& q)
        : ClosestRayResultCallback(from, to), query(q) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return queryMeets(query, proxy); }
    const RayQuery& query;
};

struct SkySweepCallback : btCollisionWorld::ClosestConvexResultCallback {
    SkySweepCallback(const btVector3& from, const btVector3& to, const RayQuery& q)
        : ClosestConvexResultCallback(from, to), query(q) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return queryMeets(query, proxy); }
    const RayQuery& query;
};

// Static colliders and triggers are kept out of Bullet's list of collision objects: only their proxies are
// in the broadphase, which is all that contacts, rays and sweeps go through. Bullet walks that list
// several times a step (boxes, islands, kinematic poses) and a level of thousands of still pieces cost
// more there than the car's whole step; the list then holds the bodies only. Nothing in the step needs a
// static's entry: statics never join an island (their island tag stays -1), sleep, and are moved by hand.
// Their proxies are made by placeStatics, straight into the broadphase's tree of still proxies.
void removeStaticObject(btCollisionWorld& world, btCollisionObject& o) {
    if (btBroadphaseProxy* bp = o.getBroadphaseHandle()) {
        world.getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(bp, world.getDispatcher());
        world.getBroadphase()->destroyProxy(bp, world.getDispatcher());
        o.setBroadphaseHandle(nullptr);
    }
}

// Per-step damping factor so that drag d slows a body like v' = v / (1 + d*dt), as scene authors expect.
float dampingFor(float drag, float dt) {
    if (drag <= 0 || dt <= 0) return 0;
    double f = std::pow(1.0 + double(drag) * dt, -1.0 / dt);
    return float(std::clamp(1.0 - f, 0.0, 1.0));
}

}  // namespace

// Construction ----------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Scene& scene) : scene_(scene) {
    // Bullet's default pools (4,096 manifolds and collision algorithms, several MB written at once) are
    // far beyond what a level touches at a time; past the pool Bullet allocates from the heap.
    btDefaultCollisionConstructionInfo pools;
    pools.m_defaultMaxPersistentManifoldPoolSize = 256;
    pools.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    config_ = std::make_unique<btDefaultCollisionConfiguration>(pools);
    dispatcher_ = std::make_unique<SkyDispatcher>(config_.get());
    auto broadphase = std::make_unique<btDbvtBroadphase>();
    // The tree of still proxies is rebalanced one pass a step instead of 1 % of its leaves a step: Bullet
    // starts that work afresh whenever a proxy settles into it, which spinning coins and tweened pieces do
    // all the time, and on a level of thousands of pieces it cost more than the rest of the step.
    broadphase->m_fupdates = 0;
    broadphase_ = std::move(broadphase);
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                       config_.get());
    world_->setGravity(btVector3(0, -9.81f, 0));
    // Static colliders sleep and are moved by hand (syncTransforms), so their boxes aren't recomputed
    // every step: a track of hundreds of pieces costs nothing while it stands still.
    world_->setForceUpdateAllAabbs(false);
}

PhysicsWorld::~PhysicsWorld() {
    for (auto* e : bodyList_) {
        if (e->inWorld) world_->removeRigidBody(e->body.get());
        if (RigidBody* rb = e->rb.get()) rb->nativeBody = nullptr;
        for (auto& c : e->colliders)
            if (Collider* col = c.get()) col->body.reset();
    }
    for (auto* e : staticList_)
        if (e->inWorld) removeStaticObject(*world_, *e->obj);
    bodyList_.clear();
    staticList_.clear();
    bodies_.clear();
    statics_.clear();
    world_.reset();
}

void PhysicsWorld::setGravity(Vec3 g) {
    world_->setGravity(toBt(g));
    for (auto* e : bodyList_)
        if (e->gravity == 1) e->body->setGravity(toBt(g));
}

Vec3 PhysicsWorld::gravity() const { return fromBt(world_->getGravity()); }

size_t PhysicsWorld::staticCount() const {
    return size_t(std::count_if(staticList_.begin(), staticList_.end(), [](auto* e) { return !e->trigger; }));
}

size_t PhysicsWorld::triggerCount() const { return staticList_.size() - staticCount(); }

// Reports --------------------------------------------------------------------------------------------

void PhysicsWorld::bodyChanged(RigidBody& rb) { pendingBodies_.emplace_back(handleKey(rb), Ref<RigidBody>(&rb)); }

void PhysicsWorld::colliderChanged(Collider& c) {
    pendingColliders_.push_back({handleKey(c), Ref<Collider>(&c), c.body});
}

void PhysicsWorld::addStepListener(Component& c) {
    Ref<Component> r(&c);
    auto same = [&](const Listener& l) { return l.component == r; };
    if (std::find_if(listeners_.begin(), listeners_.end(), same) == listeners_.end())
        listeners_.push_back({r, dynamic_cast<PhysicsStepListener*>(&c)});
}

void PhysicsWorld::applyBodySettings(RigidBody& rb) {
    auto it = bodies_.find(handleKey(rb));
    if (it != bodies_.end() && it->second->built) applySettings(*it->second, false);
}

// Applying changes -----------------------------------------------------------------------------------

void PhysicsWorld::flush() { processPending(); }

void PhysicsWorld::processPending() {
    while (!pendingBodies_.empty() || !pendingColliders_.empty()) {
        auto bodies = std::move(pendingBodies_);
        pendingBodies_.clear();
        for (auto& [key, ref] : bodies) {
            RigidBody* rb = ref.get();
            if (rb && rb->isActiveAndEnabled() && rb->object().scene() == &scene_) ensureBody(*rb, key);
            else removeBody(key);
        }
        auto cols = std::move(pendingColliders_);
        pendingColliders_.clear();
        for (auto& p : cols) placeCollider(p);
    }
    for (size_t i = 0; i < bodyList_.size(); ++i)
        if (bodyList_[i]->needsRebuild) rebuildBody(*bodyList_[i]);
    placeStatics();
}

void PhysicsWorld::ensureBody(RigidBody& rb, uint64_t key) {
    auto it = bodies_.find(key);
    if (it != bodies_.end()) {
        it->second->needsRebuild = true;
        return;
    }
    auto e = std::make_unique<BodyEntry>();
    e->isBody = true;
    e->object = &rb.object();
    e->rb = &rb;
    e->key = key;
    e->empty = std::make_unique<btEmptyShape>();
    btRigidBody::btRigidBodyConstructionInfo ci(1.0f, nullptr, e->empty.get());
    e->body = std::make_unique<btRigidBody>(ci);
    e->body->setUserPointer(static_cast<Entry*>(e.get()));
    rb.nativeBody = e->body.get();
    e->listIndex = bodyList_.size();
    bodyList_.push_back(e.get());
    bodies_.emplace(key, std::move(e));
}

void PhysicsWorld::removeBody(uint64_t key) {
    auto it = bodies_.find(key);
    if (it == bodies_.end()) return;
    BodyEntry& e = *it->second;
    if (e.inWorld) world_->removeRigidBody(e.body.get());
    for (auto& c : e.colliders)
        if (Collider* col = c.get()) {
            col->body.reset();
            pendingColliders_.push_back({handleKey(*col), c, {}});  // may stand alone now
        }
    if (RigidBody* rb = e.rb.get()) rb->nativeBody = nullptr;
    BodyEntry* last = bodyList_.back();
    bodyList_[e.listIndex] = last;
    last->listIndex = e.listIndex;
    bodyList_.pop_back();
    bodies_.erase(it);
}

RigidBody* PhysicsWorld::ownerBodyOf(const Collider& c) const {
    for (SceneObject* o = &c.object(); o; o = o->parent())
        if (auto* rb = o->getComponent<RigidBody>(); rb && rb->isActiveAndEnabled()) return rb;
    return nullptr;
}

void PhysicsWorld::placeCollider(const PendingCollider& p) {
    if (RigidBody* old = p.oldBody.get()) {
        auto it = bodies_.find(handleKey(*old));
        if (it != bodies_.end()) it->second->needsRebuild = true;
    }
    Collider* c = p.collider.get();
    if (c && c->isActiveAndEnabled()) {
        std::string problem = c->problem();
        if (!problem.empty() && reported_.insert(p.key).second)
            logError(c->className() + " on '" + c->object().path() + "': " + problem +
                     "; it is left out of the physics world");
    }
    if (!c || !c->isActiveAndEnabled() || c->object().scene() != &scene_ || !c->problem().empty()) {
        removeStatic(p.key);
        if (c) c->body.reset();
        return;
    }
    RigidBody* owner = c->isTrigger ? nullptr : ownerBodyOf(*c);
    if (owner) {
        auto it = bodies_.find(handleKey(*owner));
        if (it != bodies_.end()) {
            removeStatic(p.key);
            it->second->needsRebuild = true;
            return;
        }
    }
    c->body.reset();
    buildStatic(*c, p.key);
}

namespace {
void gatherColliders(SceneObject& o, bool isRoot, std::vector<Collider*>& out) {
    if (!isRoot) {
        if (!o.activeInHierarchy()) return;
        if (auto* rb = o.getComponent<RigidBody>(); rb && rb->isActiveAndEnabled()) return;  // its own body
    }
    for (auto& comp : o.components()) {
        auto* c = dynamic_cast<Collider*>(comp.get());
        if (c && c->alive() && c->isActiveAndEnabled() && !c->isTrigger && c->problem().empty()) out.push_back(c);
    }
    for (auto& ch : o.children()) gatherColliders(*ch, false, out);
}
}  // namespace

void PhysicsWorld::rebuildBody(BodyEntry& e) {
    e.needsRebuild = false;
    RigidBody* rb = e.rb.get();
    if (!rb) return;  // its removal is pending
    if (e.inWorld) {
        world_->removeRigidBody(e.body.get());
        e.inWorld = false;
    }
    SceneObject& obj = rb->object();
    Transform& tr = obj.transform();
    Vec3 pos = tr.position();
    Quat rot = tr.rotation();
    e.comOffset = scale(rb->centerOfMass, absScale(tr));

    std::vector<Collider*> found;
    gatherColliders(obj, true, found);
    for (auto& old : e.colliders)
        if (Collider* c = old.get()) c->body.reset();
    e.colliders.clear();
    std::vector<std::unique_ptr<NativeShape>> parts;
    auto compound = std::make_unique<btCompoundShape>(true, int(found.size()));
    bool frictionSet = false;
    for (Collider* c : found) {
        removeStatic(handleKey(*c));
        if (c->concave() && !rb->isKinematic) {
            logError(c->className() + " on '" + c->object().path() +
                     "': a triangle mesh can't move with a dynamic body; use a ConvexHullCollider or make the "
                     "body kinematic");
            continue;
        }
        Transform& ct = c->object().transform();
        Vec3 cs = absScale(ct);
        auto shape = c->buildShape(cs);
        if (!shape || !shape->shape) continue;
        Quat crot = ct.rotation();
        Vec3 cpos = ct.position() + crot * scale(c->center, cs);
        Vec3 rel = rot.conjugate() * (cpos - pos) - e.comOffset;
        compound->addChildShape(toBt(rel, rot.conjugate() * crot), shape->shape.get());
        parts.push_back(std::move(shape));
        e.colliders.emplace_back(c);
        c->body = rb;
        if (!frictionSet) {
            e.body->setFriction(c->friction);
            e.body->setRestitution(c->bounciness);
            frictionSet = true;
        }
    }
    // Swap shapes only after the body is out of the world, then free the old ones.
    if (parts.empty()) e.body->setCollisionShape(e.empty.get());
    else e.body->setCollisionShape(compound.get());
    e.compound = std::move(compound);
    e.parts = std::move(parts);

    btTransform t(toBt(rot), toBt(pos + rot * e.comOffset));
    e.body->setWorldTransform(t);
    e.body->setInterpolationWorldTransform(t);
    bool first = !e.built;
    e.built = true;
    applySettings(e, true);
    if (first && !rb->isKinematic) {
        e.body->setLinearVelocity(toBt(rb->pendingVelocity));
        e.body->setAngularVelocity(toBt(rb->pendingAngularVelocity));
        rb->pendingVelocity = {};
        rb->pendingAngularVelocity = {};
    }
    addBodyToWorld(e);
    e.stamp = tr.changeStamp();
}

void PhysicsWorld::addBodyToWorld(BodyEntry& e) {
    if (e.inWorld) world_->removeRigidBody(e.body.get());
    if (e.kinematic) world_->addRigidBody(e.body.get(), kGroupKinematic, kGroupDynamic | kGroupTrigger);
    else world_->addRigidBody(e.body.get(), kGroupDynamic, kGroupStatic | kGroupDynamic | kGroupKinematic | kGroupTrigger);
    e.inWorld = true;
    // addRigidBody resets gravity to the world's; keep a body that doesn't use it weightless.
    if (e.gravity == 0) e.body->setGravity(btVector3(0, 0, 0));
}

void PhysicsWorld::applySettings(BodyEntry& e, bool force) {
    RigidBody* rb = e.rb.get();
    if (!rb) return;
    btRigidBody& b = *e.body;
    float mass = rb->mass > 0 ? rb->mass : 1.0f;
    bool kinChanged = rb->isKinematic != e.kinematic;
    if (force || kinChanged || mass != e.mass) {
        bool wasKinematic = e.kinematic;
        e.kinematic = rb->isKinematic;
        e.mass = mass;
        if (e.kinematic) {
            b.setMassProps(0, btVector3(0, 0, 0));
            // setMassProps(0) marks the body static; a kinematic body is not (it moves and meets triggers).
            b.setCollisionFlags((b.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                                btCollisionObject::CF_KINEMATIC_OBJECT);
            b.setLinearVelocity(btVector3(0, 0, 0));
            b.setAngularVelocity(btVector3(0, 0, 0));
            b.forceActivationState(DISABLE_DEACTIVATION);
            if (kinChanged) {
                rb->pendingVelocity = {};
                rb->pendingAngularVelocity = {};
            }
        } else {
            b.setCollisionFlags(b.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
            btVector3 inertia(0, 0, 0);
            if (b.getCollisionShape() == e.empty.get()) inertia = btVector3(1, 1, 1) * (0.1f * mass);
            else b.getCollisionShape()->calculateLocalInertia(mass, inertia);
            b.setMassProps(mass, inertia);
            b.updateInertiaTensor();
            if (wasKinematic && !force) {
                // Released from a hold: still, unless a script asked for a velocity.
                b.setLinearVelocity(toBt(rb->pendingVelocity));
                b.setAngularVelocity(toBt(rb->pendingAngularVelocity));
                rb->pendingVelocity = {};
                rb->pendingAngularVelocity = {};
            }
            b.forceActivationState(ACTIVE_TAG);
            b.activate(true);
        }
        if (kinChanged && e.inWorld) addBodyToWorld(e);
    }
    if (force || rb->drag != e.drag || rb->angularDrag != e.angularDrag || e.dampingDt != lastDt_) {
        e.drag = rb->drag;
        e.angularDrag = rb->angularDrag;
        e.dampingDt = lastDt_;
        b.setDamping(dampingFor(rb->drag, lastDt_), dampingFor(rb->angularDrag, lastDt_));
    }
    int gravity = rb->useGravity ? 1 : 0;
    if (force || gravity != e.gravity) {
        e.gravity = gravity;
        if (gravity) {
            b.setFlags(b.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            b.setGravity(world_->getGravity());
        } else {
            b.setFlags(b.getFlags() | BT_DISABLE_WORLD_GRAVITY);
            b.setGravity(btVector3(0, 0, 0));
        }
    }
    if (force || rb->constraints != e.constraints) {
        int c = e.constraints = rb->constraints;
        btVector3 lin(c & FreezePositionX ? 0 : 1, c & FreezePositionY ? 0 : 1, c & FreezePositionZ ? 0 : 1);
        btVector3 ang(c & FreezeRotationX ? 0 : 1, c & FreezeRotationY ? 0 : 1, c & FreezeRotationZ ? 0 : 1);
        b.setLinearFactor(lin);
        b.setAngularFactor(ang);
        b.setLinearVelocity(b.getLinearVelocity() * lin);
        b.setAngularVelocity(b.getAngularVelocity() * ang);
    }
    int ccd = rb->continuousCollision ? 1 : 0;
    if (force || ccd != e.ccd) {
        e.ccd = ccd;
        if (ccd) {
            // Sweep a sphere that fits inside the body whenever it moves more than half its thinnest size
            // in one step: a car at top speed then can't pass through a thin ramp or wall.
            btVector3 mn, mx;
            btTransform id;
            id.setIdentity();
            b.getCollisionShape()->getAabb(id, mn, mx);
            btVector3 half = (mx - mn) * 0.5f;
            float h = float(std::min({half.x(), half.y(), half.z()}));
            if (!(h > 0.01f) || h > 1e6f) h = 0.1f;
            b.setCcdMotionThreshold(h * 0.5f);
            b.setCcdSweptSphereRadius(h * 0.8f);
        } else {
            b.setCcdMotionThreshold(0);
            b.setCcdSweptSphereRadius(0);
        }
    }
}

void PhysicsWorld::removeStatic(uint64_t key) {
    auto it = statics_.find(key);
    if (it == statics_.end()) return;
    StaticEntry& e = *it->second;
    if (e.inWorld) removeStaticObject(*world_, *e.obj);
    // A live collider's transform is valid; a destroyed one's ancestors keep the count (harmless).
    if (watch_[e.listIndex].watched && e.collider.get()) watch_[e.listIndex].transform->removeWatch();
    if (watch_[e.listIndex].hot) hot_.erase(std::find(hot_.begin(), hot_.end(), &e));
    StaticEntry* last = staticList_.back();
    staticList_[e.listIndex] = last;
    watch_[e.listIndex] = watch_.back();
    last->listIndex = e.listIndex;
    staticList_.pop_back();
    watch_.pop_back();
    statics_.erase(it);
}

namespace {
btTransform colliderPose(const Collider& c, Vec3 scl) {
    const Transform& t = c.object().transform();
    Quat r = t.rotation();
    return toBt(t.position() + r * scale(c.center, scl), r);
}
}  // namespace

void PhysicsWorld::buildStatic(Collider& c, uint64_t key) {
    StaticEntry* e;
    auto it = statics_.find(key);
    if (it != statics_.end()) {
        e = it->second.get();
        if (e->inWorld) removeStaticObject(*world_, *e->obj);
        e->inWorld = false;
    } else {
        auto fresh = std::make_unique<StaticEntry>();
        e = fresh.get();
        e->key = key;
        e->obj = std::make_unique<btCollisionObject>();
        e->obj->setUserPointer(static_cast<Entry*>(e));
        e->listIndex = staticList_.size();
        staticList_.push_back(e);
        watch_.emplace_back();
        statics_.emplace(key, std::move(fresh));
    }
    Transform& t = c.object().transform();
    Vec3 scl = absScale(t);
    auto shape = c.buildShape(scl);
    if (!shape || !shape->shape) {
        removeStatic(key);
        return;
    }
    e->collider = &c;
    e->object = &c.object();
    e->objectKey = handleKey(c.object());
    e->trigger = c.isTrigger;
    e->obj->setCollisionShape(shape->shape.get());
    e->shape = std::move(shape);
    e->scale = scl;
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (c.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    e->obj->setCollisionFlags(flags);
    e->obj->setFriction(c.friction);
    e->obj->setRestitution(c.bounciness);
    e->obj->setWorldTransform(colliderPose(c, scl));
    e->obj->forceActivationState(ISLAND_SLEEPING);
    unplaced_.push_back(key);  // its proxy: placeStatics, once this round of reports is applied
    StaticWatch& w = watch_[e->listIndex];
    w.transform = &t;
    w.stamp = t.changeStamp();
    if (!w.hot && !w.watched) {
        t.addWatch();
        w.watched = true;
    }
    coldRounds_ = kColdPeriod;
}

// Stepping -------------------------------------------------------------------------------------------

void PhysicsWorld::syncTransforms() {
    for (BodyEntry* e : bodyList_) {
        RigidBody* rb = e->rb.get();
        if (!rb || !e->built) continue;
        applySettings(*e, false);
        Transform& t = rb->transform();
        uint64_t s = t.changeStamp();
        if (s == e->stamp) continue;
        e->stamp = s;
        Quat r = t.rotation();
        btTransform bt(toBt(r), toBt(t.position() + r * e->comOffset));
        e->body->setWorldTransform(bt);
        // Kinematic bodies keep their previous pose as the interpolation pose: Bullet derives their
        // velocity from the move, so a moving platform carries what stands on it.
        if (!e->kinematic) {
            e->body->setInterpolationWorldTransform(bt);
            e->body->activate(true);
        }
    }
    // Static colliders may be moved by scripts (tweened track parts). Those that moved lately are checked
    // every step; the rest in turn, a quarter each step, so a still track of hundreds of pieces costs little
    // and a piece that starts to move is followed within four steps, then every step. Pieces are mostly
    // siblings listed side by side, so the stamp of the last parent seen is reused: nothing moves while
    // the pieces are checked.
    const SceneObject* lastParent = nullptr;
    uint64_t lastParentStamp = 0;
    auto stampOf = [&](const Transform& t) {
        const SceneObject* p = t.object().parent();
        if (!p) return t.localStamp();
        if (p != lastParent) {
            lastParent = p;
            lastParentStamp = p->transform().changeStamp();
        }
        return std::max(t.localStamp(), lastParentStamp);
    };
    auto check = [&](size_t i) {
        StaticWatch& w = watch_[i];
        uint64_t s = stampOf(*w.transform);
        if (s == w.stamp) {
            if (w.hot && ++w.stillSteps > kHotSteps) {
                w.hot = false;
                w.transform->addWatch();
                w.watched = true;
            }
            return;
        }
        w.stamp = s;
        w.stillSteps = 0;
        StaticEntry* e = staticList_[i];
        if (!w.hot) {
            w.hot = true;
            hot_.push_back(e);
            if (w.watched) w.transform->removeWatch();
            w.watched = false;
        }
        Collider* c = e->collider.get();
        if (!c) return;
        Vec3 scl = absScale(*w.transform);
        if (!(scl == e->scale)) {
            pendingColliders_.push_back({e->key, e->collider, {}});  // a new size: a new shape next step
            return;
        }
        e->obj->setWorldTransform(colliderPose(*c, scl));
        world_->updateSingleAabb(e->obj.get());
    };
    for (size_t k = 0; k < hot_.size(); ++k) check(hot_[k]->listIndex);
    hot_.erase(std::remove_if(hot_.begin(), hot_.end(), [&](StaticEntry* e) { return !watch_[e->listIndex].hot; }),
               hot_.end());
    // The still ones are counted on their transforms and ancestors: while none of those has changed
    // since a whole round of checks, there is nothing to find. A change starts another whole round.
    coldPhase_ = (coldPhase_ + 1) % kColdPeriod;
    if (uint64_t changes = Transform::watchedChanges(); changes != seenChanges_) {
        seenChanges_ = changes;
        coldRounds_ = kColdPeriod;
    }
    if (coldRounds_ == 0) return;
    --coldRounds_;
    for (size_t i = coldPhase_; i < watch_.size(); i += kColdPeriod)
        if (!watch_[i].hot) check(i);
}

void PhysicsWorld::writeBack() {
    for (BodyEntry* e : bodyList_) {
        if (e->kinematic || !e->inWorld || !e->body->isActive()) continue;
        RigidBody* rb = e->rb.get();
        if (!rb) continue;
        const btTransform& bt = e->body->getWorldTransform();
        Quat r = fromBt(bt.getRotation());
        Transform& t = rb->transform();
        t.setPosition(fromBt(bt.getOrigin()) - r * e->comOffset);
        t.setRotation(r);
        e->stamp = t.changeStamp();
    }
}

void PhysicsWorld::collectTriggers() {
    current_.clear();
    int n = dispatcher_->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        if (m->getNumContacts() == 0) continue;
        auto* a = static_cast<Entry*>(m->getBody0()->getUserPointer());
        auto* b = static_cast<Entry*>(m->getBody1()->getUserPointer());
        if (!a || !b || a->trigger == b->trigger) continue;
        Entry* trig = a->trigger ? a : b;
        Entry* other = a->trigger ? b : a;
        if (!other->isBody) continue;
        auto* be = static_cast<BodyEntry*>(other);
        auto* te = static_cast<StaticEntry*>(trig);
        TriggerPair pr{be->key, te->objectKey, be->object, te->object};
        if (std::find(current_.begin(), current_.end(), pr) == current_.end()) current_.push_back(pr);
    }
    for (auto& pr : current_)
        if (std::find(overlapping_.begin(), overlapping_.end(), pr) == overlapping_.end()) entered_.push_back(pr);
    overlapping_.swap(current_);
}

namespace {
void deliverTo(SceneObject& to, const Ref<SceneObject>& other) {
    std::vector<Ref<Component>> comps;
    comps.reserve(to.components().size());
    for (auto& c : to.components())
        if (c->alive()) comps.emplace_back(c.get());
    for (auto& ref : comps) {
        Component* c = ref.get();
        SceneObject* o = other.get();
        if (!o) return;
        if (!c || !c->isActiveAndEnabled()) continue;
        try {
            c->onTriggerEnter(*o);
        } catch (const std::exception& ex) {
            logError(std::string("onTriggerEnter of ") + c->className() + " on '" + to.path() + "' failed: " + ex.what());
        }
    }
}
}  // namespace

void PhysicsWorld::deliverTriggers() {
    if (entered_.empty()) return;
    auto list = std::move(entered_);
    entered_.clear();
    for (auto& pr : list) {
        SceneObject* body = pr.bodyObject.get();
        SceneObject* trig = pr.triggerObject.get();
        if (!body || !trig || !body->activeInHierarchy() || !trig->activeInHierarchy()) continue;
        ++triggerEntries_;
        deliverTo(*trig, pr.bodyObject);
        if (SceneObject* b = pr.bodyObject.get()) deliverTo(*b, pr.triggerObject);
    }
}

template <class F>
void PhysicsWorld::forEachListener(F&& f) {
    for (size_t i = 0; i < listeners_.size();) {
        Component* c = listeners_[i].component.get();
        if (!c) {
            listeners_[i] = listeners_.back();
            listeners_.pop_back();
            continue;
        }
        if (PhysicsStepListener* l = listeners_[i].listener) {  // the same object while c is alive
            try {
                f(*l);
            } catch (const std::exception& ex) {
                logError(std::string("physics step of ") + c->className() + " on '" + c->object().path() +
                         "' failed: " + ex.what());
            }
        }
        ++i;
    }
}

void PhysicsWorld::step(float dt) {
    if (dt <= 0) return;
    lastDt_ = dt;
    processPending();
    syncTransforms();
    forEachListener([&](PhysicsStepListener& l) { l.prePhysicsStep(*this, dt); });
    processPending();
    world_->stepSimulation(dt, 0);
    ++steps_;
    writeBack();
    forEachListener([&](PhysicsStepListener& l) { l.postPhysicsStep(*this, dt); });
    collectTriggers();
    deliverTriggers();
}

// Proxies of fresh statics. Bullet's createProxy puts a proxy in the tree of moving proxies and searches
// both trees for its overlaps; two steps later it moves on into the tree of still proxies. A level's
// pieces come in track order, which both insertions turn into a tree nearly as deep as the track is long,
// so a level load grew with the square of its length. Here a static goes straight into the still tree,
// searching only the moving tree for pairs (static-static pairs are filtered out anyway, and a body that
// lies in the still tree is asleep or unmoving: it pairs when it moves, as Bullet's own proxies do). A
// batch of many is linked in and the still tree rebuilt balanced in one pass; a few are inserted one by one.
// (Statics that moved and came to rest again rejoin the still tree by Bullet's own insertion.)
namespace {
struct FreshPairs : btDbvt::ICollide {
    FreshPairs(btDbvtBroadphase& b, btDbvtProxy* p) : bp(b), proxy(p) {}
    void Process(const btDbvtNode* leaf) override {
        auto* a = proxy;
        auto* b = static_cast<btDbvtProxy*>(leaf->data);
        if (a == b) return;
        if (a > b) std::swap(a, b);  // Bullet's order for a pair (btDbvtTreeCollider)
        bp.m_paircache->addOverlappingPair(a, b);
        ++bp.m_newpairs;
    }
    btDbvtBroadphase& bp;
    btDbvtProxy* proxy;
};

btDbvtNode* newNode() { return new (btAlignedAlloc(sizeof(btDbvtNode), 16)) btDbvtNode(); }
}  // namespace

void PhysicsWorld::placeStatics() {
    if (unplaced_.empty()) return;
    auto& bp = static_cast<btDbvtBroadphase&>(*broadphase_);
    btDbvt& moving = bp.m_sets[btDbvtBroadphase::DYNAMIC_SET];
    btDbvt& still = bp.m_sets[btDbvtBroadphase::FIXED_SET];
    // Each piece inserted alone can deepen the tree by one (pieces in track order all go down one side):
    // the tree is rebuilt once those since the last rebuild would outnumber its balanced depth.
    const size_t depth = size_t(std::log2(double(still.m_leaves + 1)));
    const bool rebuild = !still.m_root || unplaced_.size() >= kRebuildBatch ||
                         insertedAlone_ + unplaced_.size() > std::max<size_t>(4, depth);
    std::vector<btDbvtNode*> leaves;
    if (rebuild) leaves.reserve(unplaced_.size() + 1);
    for (uint64_t key : unplaced_) {
        auto it = statics_.find(key);
        if (it == statics_.end() || it->second->inWorld) continue;  // removed again, or listed twice
        StaticEntry& e = *it->second;
        btCollisionObject& o = *e.obj;
        btVector3 mn, mx;
        o.getCollisionShape()->getAabb(o.getWorldTransform(), mn, mx);
        const int group = e.trigger ? kGroupTrigger : kGroupStatic;
        const int mask = e.trigger ? (kGroupDynamic | kGroupKinematic) : kGroupDynamic;
        auto* proxy = new (btAlignedAlloc(sizeof(btDbvtProxy), 16)) btDbvtProxy(mn, mx, &o, group, mask);
        proxy->m_uniqueId = ++bp.m_gid;
        proxy->stage = btDbvtBroadphase::STAGECOUNT;  // the still tree's list, as Bullet keeps it
        btDbvtProxy*& list = bp.m_stageRoots[btDbvtBroadphase::STAGECOUNT];
        proxy->links[0] = nullptr;
        proxy->links[1] = list;
        if (list) list->links[0] = proxy;
        list = proxy;
        const btDbvtVolume box = btDbvtVolume::FromMM(mn, mx);
        if (rebuild) {
            btDbvtNode* leaf = newNode();
            leaf->volume = box;
            leaf->parent = nullptr;
            leaf->childs[1] = nullptr;  // a leaf: its data shares the first child's place
            leaf->data = proxy;
            proxy->leaf = leaf;
            leaves.push_back(leaf);
        } else {
            proxy->leaf = still.insert(box, proxy);
            ++insertedAlone_;
        }
        if (moving.m_root) {
            FreshPairs pairs(bp, proxy);
            moving.collideTV(moving.m_root, box, pairs);
        }
        o.setBroadphaseHandle(proxy);
        e.inWorld = true;
    }
    unplaced_.clear();
    if (leaves.empty()) return;
    insertedAlone_ = 0;
    // Link the new leaves and the old tree under any binary scaffold, then let Bullet rebuild the whole
    // still tree top-down: it reads only the leaves, splitting them by their boxes, in n log n.
    still.m_leaves += int(leaves.size());
    if (still.m_root) leaves.push_back(still.m_root);
    while (leaves.size() > 1) {
        size_t n = 0;
        for (size_t i = 0; i + 1 < leaves.size(); i += 2) {
            btDbvtNode* node = newNode();
            node->parent = nullptr;
            node->childs[0] = leaves[i];
            node->childs[1] = leaves[i + 1];
            Merge(leaves[i]->volume, leaves[i + 1]->volume, node->volume);
            leaves[i]->parent = leaves[i + 1]->parent = node;
            leaves[n++] = node;
        }
        if (leaves.size() % 2) leaves[n++] = leaves.back();
        leaves.resize(n);
    }
    still.m_root = leaves.front();
    still.m_root->parent = nullptr;
    still.optimizeTopDown(8);
}

// Queries ---------------------------------------------------------------------------------------------

bool PhysicsWorld::raycast(const RayQuery& q, RaycastHit& hit, bool flushFirst) {
    if (flushFirst) flush();
    float len = q.direction.length();
    if (len < 1e-6f || !(q.maxDistance > 0)) return false;
    Vec3 dir = q.direction / len;
    btVector3 from = toBt(q.from), to = toBt(q.from + dir * q.maxDistance);
    if (q.radius > 0) {
        btSphereShape sphere(q.radius);
        SkySweepCallback cb(from, to, q);
        btTransform a(btQuaternion::getIdentity(), from), b(btQuaternion::getIdentity(), to);
        world_->convexSweepTest(&sphere, a, b, cb);
        if (!cb.hasHit()) return false;
        hit.point = fromBt(cb.m_hitPointWorld);
        hit.normal = fromBt(cb.m_hitNormalWorld).normalized();
        hit.distance = float(cb.m_closestHitFraction) * q.maxDistance;
        auto* e = static_cast<const Entry*>(cb.m_hitCollisionObject->getUserPointer());
        hit.object = e->object;
        hit.body = e->isBody ? static_cast<const BodyEntry*>(e)->rb : Ref<RigidBody>();
        return true;
    }
    SkyRayCallback cb(from, to, q);
    world_->rayTest(from, to, cb);
    if (!cb.hasHit()) return false;
    hit.point = fromBt(cb.m_hitPointWorld);
    hit.normal = fromBt(cb.m_hitNormalWorld).normalized();
    hit.distance = float(cb.m_closestHitFraction) * q.maxDistance;
    auto* e = static_cast<const Entry*>(cb.m_collisionObject->getUserPointer());
    hit.object = e->object;
    hit.body = e->isBody ? static_cast<const BodyEntry*>(e)->rb : Ref<RigidBody>();
    return true;
}

}  // namespace sky
