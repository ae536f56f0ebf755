// A physics body on a scene object (Bullet, one dynamics world per scene). Colliders on the object and
// its children (without bodies of their own) form its shape. Kinematic bodies are held in place and keep
// their pose; made dynamic again they start with zero velocity unless a script sets one. Settings may be
// changed at run time (fields are re-read every step); velocities and forces act on the body in the world.
#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/io/fields.h"

namespace sky {

template <class T> class ClassBuilder;

enum RigidbodyConstraints : int {
    FreezeNone = 0,
    FreezePositionX = 1 << 1, FreezePositionY = 1 << 2, FreezePositionZ = 1 << 3,
    FreezeRotationX = 1 << 4, FreezeRotationY = 1 << 5, FreezeRotationZ = 1 << 6,
};

class RigidBody : public Component {
public:
    #define RIGID_BODY_FIELDS(F)                                                                     \
        F(float, mass, 1.0f)                                                                         \
        F(float, drag, 0.0f) /* linear damping */                                                    \
        F(float, angularDrag, 0.05f)                                                                 \
        F(bool, useGravity, true)                                                                    \
        F(bool, isKinematic, false) /* initial state from the scene; use setKinematic at run time */ \
        F(bool, continuousCollision, false)                                                          \
        F(int, constraints, FreezeNone)                                                              \
        F(Vec3, centerOfMass, {0, 0, 0}) /* local offset */
    SKY_FIELDS(RIGID_BODY_FIELDS)

    void setKinematic(bool kinematic);
    bool kinematic() const { return isKinematic; }
    void setDrag(float linearDrag);
    void setMass(float m);
    Vec3 velocity() const;
    void setVelocity(Vec3 v);
    Vec3 angularVelocity() const;  // radians per second, world axes
    void setAngularVelocity(Vec3 w);
    void addImpulse(Vec3 impulse);  // newton-seconds, world axes, at the centre of mass
    // Moves the body at once (and its transform), keeping its velocities.
    void teleport(Vec3 position, Quat rotation);
    bool inWorld() const { return nativeBody != nullptr; }

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    static void reflect(ClassBuilder<RigidBody>& b);

    // Internal: the physics module's body (btRigidBody*), nullptr while not in a world.
    void* nativeBody = nullptr;
    // Velocities to start with when the body enters the world or is released from a kinematic hold.
    Vec3 pendingVelocity{}, pendingAngularVelocity{};
};

}  // namespace sky
