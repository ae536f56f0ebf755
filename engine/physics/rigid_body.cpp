/*
 * Passes a body's settings and motion between its component fields and the Bullet body behind
 * nativeBody. Enabling and disabling only report to the scene's PhysicsWorld, and setters store
 * the field before asking the world to apply it. Velocities go straight to Bullet while the body
 * is dynamic, and otherwise wait in the pending fields.
 */
#include "engine/physics/rigid_body.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/io/registry.h"
#include "engine/physics/bullet_math.h"
#include "engine/physics/physics_world.h"

namespace sky {

namespace {
btRigidBody* native(const RigidBody& rb) { return static_cast<btRigidBody*>(rb.nativeBody); }
PhysicsWorld* worldOf(const RigidBody& rb) {
    Scene* s = rb.object().scene();
    return s ? s->findService<PhysicsWorld>() : nullptr;
}
}  // namespace

void RigidBody::awake() {
    // The negated test also catches NaN, which `mass <= 0` would let through.
    if (!(mass > 0))
        logError("RigidBody on '" + object().path() + "': field 'mass' must be positive (got " +
                 std::to_string(mass) + "); using 1");
}

void RigidBody::onEnable() {
    if (Scene* s = object().scene()) s->service<PhysicsWorld>().bodyChanged(*this);
}

void RigidBody::onDisable() {
    if (auto* w = worldOf(*this)) w->bodyChanged(*this);
}

void RigidBody::setKinematic(bool k) {
    isKinematic = k;
    if (nativeBody)
        if (auto* w = worldOf(*this)) w->applyBodySettings(*this);
}

void RigidBody::setDrag(float d) {
    drag = d;
    if (nativeBody)
        if (auto* w = worldOf(*this)) w->applyBodySettings(*this);
}

void RigidBody::setMass(float m) {
    mass = m;
    if (nativeBody)
        if (auto* w = worldOf(*this)) w->applyBodySettings(*this);
}

Vec3 RigidBody::velocity() const {
    if (auto* b = native(*this)) return fromBt(b->getLinearVelocity());
    return pendingVelocity;
}

void RigidBody::setVelocity(Vec3 v) {
    btRigidBody* b = native(*this);
    // The field and Bullet's own flags can disagree until settings are applied, so both must say
    // dynamic.
    if (b && !isKinematic && !b->isStaticOrKinematicObject()) {
        b->setLinearVelocity(toBt(v) * b->getLinearFactor());  // frozen axes stay frozen
        b->activate(true);
    } else {
        pendingVelocity = v;  // applied when the body enters the world or its hold is released
    }
}

Vec3 RigidBody::angularVelocity() const {
    if (auto* b = native(*this)) return fromBt(b->getAngularVelocity());
    return pendingAngularVelocity;
}

void RigidBody::setAngularVelocity(Vec3 w) {
    btRigidBody* b = native(*this);
    if (b && !isKinematic && !b->isStaticOrKinematicObject()) {
        // A zero factor drops that axis: (1, 2, 3) with factor (0, 1, 0) sets (0, 2, 0).
        b->setAngularVelocity(toBt(w) * b->getAngularFactor());
        b->activate(true);
    } else {
        pendingAngularVelocity = w;
    }
}

void RigidBody::addImpulse(Vec3 i) {
    // Unlike a velocity, an impulse is not kept for later: without a dynamic native body it is
    // dropped.
    if (auto* b = native(*this); b && !b->isStaticOrKinematicObject()) {
        b->applyCentralImpulse(toBt(i));
        b->activate(true);
    }
}

void RigidBody::teleport(Vec3 position, Quat rotation) {
    transform().setPositionAndRotation(position, rotation);
    if (auto* b = native(*this)) {
        Vec3 s = transform().lossyScale();
        // Bullet places a body by its centre of mass, not the object's origin. An offset of (0,
        // -0.5, 0) at scale 2 becomes (0, -1, 0), then turns with the rotation.
        Vec3 com = scale(centerOfMass, {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
        btTransform t(toBt(rotation), toBt(position + rotation * com));
        b->setWorldTransform(t);
        // Bullet derives a kinematic body's velocity from the gap between these two transforms, so
        // that gap is left in place.
        if (!isKinematic) b->setInterpolationWorldTransform(t);
        b->activate(true);
    }
}

void RigidBody::reflect(ClassBuilder<RigidBody>& b) {
    SKY_REFLECT_FIELDS(b, RIGID_BODY_FIELDS);
    b.op("setKinematic", &RigidBody::setKinematic)
        .op("setDrag", &RigidBody::setDrag)
        .op("setMass", &RigidBody::setMass);
}

}  // namespace sky
