// Colliders: the shapes of physics bodies, static track pieces and trigger volumes. A collider on an object
// with a RigidBody, or on a child without a body of its own, joins that body's compound shape (a car is one
// body however many colliders it has); one with no body above it is a static collision object; a trigger
// collider reports overlaps with bodies (Component::onTriggerEnter) instead of pushing them. The physics
// world reads a collider when it is enabled; call refresh() after changing its shape at run time.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/io/fields.h"

namespace sky {

template <class T> class ClassBuilder;
class RigidBody;
struct NativeShape;  // the Bullet shape built from a collider (physics_world.h)

// A length that scene files may not set negative (the load fails naming the field).
struct Extent {
    float value = 0;
    Extent() = default;
    Extent(float v) : value(v) {}  // NOLINT: reads and writes like a float
    operator float() const { return value; }
};

// A size whose three components scene files may not set negative.
struct Extent3 : Vec3 {
    Extent3() = default;
    Extent3(Vec3 v) : Vec3(v) {}  // NOLINT
    Extent3(float x, float y, float z) : Vec3{x, y, z} {}
};

class Collider : public Component {
public:
    #define COLLIDER_FIELDS(F)                                              \
        F(Vec3, center, {0, 0, 0}) /* offset in the object's local space */ \
        F(bool, isTrigger, false)                                           \
        F(float, friction, 0.8f)                                            \
        F(float, bounciness, 0.0f)
    SKY_FIELDS(COLLIDER_FIELDS)

    void onEnable() override;
    void onDisable() override;
    // Rebuilds this collider (and its body's compound) at the next physics step.
    void refresh();
    // The body this collider belongs to, or nullptr for a static or trigger collider.
    RigidBody* attachedBody() const { return body.get(); }

    static void reflect(ClassBuilder<Collider>& b);

    // The longest side a collider may have in the world, scale included: Bullet loses precision far
    // beyond it and a split box would need millions of parts.
    static constexpr float kMaxSide = 100000.0f;
    // Refuses a shape longer than kMaxSide at the object's scale where it was loaded.
    std::string validate() const override;

    // Physics internals -------------------------------------------------------------------------
    // Empty when the collider can be built; otherwise "field 'x' ..." saying what to fix.
    virtual std::string problem() const { return {}; }
    // The shape at the given world scale of the object; nullptr when it can't be built.
    virtual std::unique_ptr<NativeShape> buildShape(Vec3 scale) const = 0;
    // Concave shapes (triangle meshes) may only be static or kinematic.
    virtual bool concave() const { return false; }
    // The longest side of the shape in local space, before the object's scale (0: not checked).
    virtual float localSpan() const { return 0; }
    Ref<RigidBody> body;  // owner body while part of a compound (set by the world)
};

class BoxCollider : public Collider {
public:
    #define BOX_COLLIDER_FIELDS(F)  \
        F(Extent3, size, {1, 1, 1})
    SKY_FIELDS(BOX_COLLIDER_FIELDS)
    std::string problem() const override;
    float localSpan() const override;
    std::unique_ptr<NativeShape> buildShape(Vec3 scale) const override;
    static void reflect(ClassBuilder<BoxCollider>& b);
};

class SphereCollider : public Collider {
public:
    #define SPHERE_COLLIDER_FIELDS(F) \
        F(Extent, radius, 0.5f)
    SKY_FIELDS(SPHERE_COLLIDER_FIELDS)
    std::string problem() const override;
    float localSpan() const override;
    std::unique_ptr<NativeShape> buildShape(Vec3 scale) const override;
    static void reflect(ClassBuilder<SphereCollider>& b);
};

class CapsuleCollider : public Collider {
public:
    #define CAPSULE_COLLIDER_FIELDS(F)                          \
        F(Extent, radius, 0.5f)                                 \
        F(Extent, height, 2.0f) /* end to end, caps included */ \
        F(int, direction, 1) /* axis: 0 x, 1 y, 2 z */
    SKY_FIELDS(CAPSULE_COLLIDER_FIELDS)
    std::string problem() const override;
    float localSpan() const override;
    std::unique_ptr<NativeShape> buildShape(Vec3 scale) const override;
    static void reflect(ClassBuilder<CapsuleCollider>& b);
};

// The convex hull of a point cloud (local space), for car bodies and other moving props.
class ConvexHullCollider : public Collider {
public:
    #define CONVEX_HULL_COLLIDER_FIELDS(F) \
        F(std::vector<Vec3>, points)
    SKY_FIELDS(CONVEX_HULL_COLLIDER_FIELDS)
    std::string problem() const override;
    std::unique_ptr<NativeShape> buildShape(Vec3 scale) const override;
    static void reflect(ClassBuilder<ConvexHullCollider>& b);
};

// A static triangle mesh for track pieces: `triangles` (three local points each), or a primitive `shape`
// of the given `size` centred on `center`: "box", "plane" (the top face of a box, facing +y) or "wedge"
// (a ramp: full bottom face, rising from the -z edge at the bottom to the +z edge at the top).
class MeshCollider : public Collider {
public:
    #define MESH_COLLIDER_FIELDS(F)     \
        F(std::vector<Vec3>, triangles) \
        F(std::string, shape)           \
        F(Extent3, size, {1, 1, 1})
    SKY_FIELDS(MESH_COLLIDER_FIELDS)

    // The triangles this collider stands for, in local space before the object's scale.
    std::vector<Vec3> localTriangles() const;
    std::string problem() const override;
    std::unique_ptr<NativeShape> buildShape(Vec3 scale) const override;
    bool concave() const override { return true; }
    static void reflect(ClassBuilder<MeshCollider>& b);
};

}  // namespace sky
