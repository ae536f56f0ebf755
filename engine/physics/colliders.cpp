/*
 * Builds Bullet shapes from collider fields and tells the physics world when a collider appears,
 * goes or changes. Enabling, disabling and refreshing an enabled collider all end in the world's
 * colliderChanged(). problem() names a bad field, validate() limits the size at the object's
 * scale, and buildShape() makes the shape with that scale already multiplied in, without calling
 * problem() itself. The returned NativeShape also holds the child boxes or the triangle mesh that
 * the Bullet shape points to, so they have to live as long as it does.
 */
#include "engine/physics/colliders.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/io/registry.h"
#include "engine/physics/bullet_math.h"
#include "engine/physics/physics_fields.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace sky {

namespace {
bool negative(Vec3 v) { return v.x < 0 || v.y < 0 || v.z < 0; }
float maxOf(Vec3 v) { return std::max({v.x, v.y, v.z}); }
}  // namespace

void Collider::onEnable() {
    if (Scene* s = object().scene()) s->service<PhysicsWorld>().colliderChanged(*this);
}

void Collider::onDisable() {
    // findService() can give null, and then there is no physics world to tell.
    if (Scene* s = object().scene())
        if (auto* w = s->findService<PhysicsWorld>()) w->colliderChanged(*this);
}

// A disabled collider needs nothing here: onEnable() reports it with its current fields later.
void Collider::refresh() {
    if (isActiveAndEnabled()) onEnable();
}

std::string Collider::validate() const {
    if (!hasOwner()) return {};
    Vec3 sc = object().transform().lossyScale();
    // The longest local side times the largest scale factor is an upper bound whichever axis each
    // belongs to: size {200, 1, 1} at scale {1, 1, 100} counts as 20000 m. Doubles keep a product
    // of large floats from overflowing.
    double span = double(localSpan()) * std::max({std::fabs(sc.x), std::fabs(sc.y), std::fabs(sc.z)});
    // Written as a negated comparison so that a NaN span is refused too.
    if (!(span <= kMaxSide)) {
        char buf[160];
        std::snprintf(buf, sizeof buf, "the collider is %.6g m long at its object's scale; a collider side may be at most %.0f m",
                      span, double(kMaxSide));
        return buf;
    }
    return {};
}

void Collider::reflect(ClassBuilder<Collider>& b) {
    SKY_REFLECT_FIELDS(b, COLLIDER_FIELDS);
    b.op("refresh", &Collider::refresh);
}

// Box ------------------------------------------------------------------------------------------------

std::string BoxCollider::problem() const {
    if (negative(size)) return "field 'size' must not be negative";
    // Refuses only a box whose three sides are all zero; a flat one such as {10, 0, 10} passes.
    if (maxOf(size) <= 0) return "field 'size' must not be zero";
    return {};
}

float BoxCollider::localSpan() const { return maxOf(size); }

std::unique_ptr<NativeShape> BoxCollider::buildShape(Vec3 s) const {
    auto n = std::make_unique<NativeShape>();
    Vec3 half = scale(size, s) * 0.5f;
    float h[3] = {half.x, half.y, half.z};
    if (!(2 * std::max({h[0], h[1], h[2]}) <= kMaxSide)) {
        // Scaled up at run time past what the load accepts.
        logError("BoxCollider on '" + (hasOwner() ? object().path() : std::string("?")) + "': a side is longer than " +
                 std::to_string(int(kMaxSide)) + " m at its object's scale; it is left out of the physics world");
        return nullptr;
    }
    // Bullet's ray test against a box loses centimetres far from the box's centre, which makes wheel rays
    // miss a long road: sides longer than this are split into a grid of shorter boxes. A huge box takes
    // longer parts instead of more than kMaxParts of them.
    constexpr double kMaxParts = 4096;
    double longest = 32.0;
    int count[3];
    // Doubles the part length until the grid fits. A 10000 x 1 x 10000 m plate needs 313 x 313
    // parts at 32 m, 157 x 157 at 64 m and 79 x 79 at 128 m, all too many; at 256 m it needs 40 x
    // 40 = 1600, which is accepted.
    for (;;) {
        // Counted in doubles because the product can exceed an int: a cube with 100000 m sides
        // starts at 3125 parts per axis. The counts become ints only once they fit the limit.
        double c[3];
        for (int a = 0; a < 3; ++a) c[a] = std::max(1.0, std::ceil(2 * double(h[a]) / longest));
        if (c[0] * c[1] * c[2] <= kMaxParts) {
            for (int a = 0; a < 3; ++a) count[a] = int(c[a]);
            break;
        }
        longest *= 2;
    }
    if (count[0] * count[1] * count[2] == 1) {
        n->shape = std::make_unique<btBoxShape>(toBt(half));
        return n;
    }
    auto compound = std::make_unique<btCompoundShape>(true, count[0] * count[1] * count[2]);
    // Half extents of one part. A 100 m side gives 4 parts with half extent 12.5, centred at
    // -37.5, -12.5, 12.5 and 37.5, so neighbours meet exactly and the outer faces stay where the
    // single box had them.
    btVector3 ph(h[0] / float(count[0]), h[1] / float(count[1]), h[2] / float(count[2]));
    for (int i = 0; i < count[0]; ++i)
        for (int j = 0; j < count[1]; ++j)
            for (int k = 0; k < count[2]; ++k) {
                btTransform t;
                t.setIdentity();
                t.setOrigin(btVector3(-h[0] + ph[0] * float(2 * i + 1), -h[1] + ph[1] * float(2 * j + 1),
                                      -h[2] + ph[2] * float(2 * k + 1)));
                // The compound stores only a raw pointer to each child, so 'parts' has to own the
                // boxes.
                n->parts.push_back(std::make_unique<btBoxShape>(ph));
                compound->addChildShape(t, n->parts.back().get());
            }
    n->shape = std::move(compound);
    return n;
}

void BoxCollider::reflect(ClassBuilder<BoxCollider>& b) {
    SKY_REFLECT_FIELDS(b, BOX_COLLIDER_FIELDS);
}

// Sphere ---------------------------------------------------------------------------------------------

std::string SphereCollider::problem() const {
    if (!(radius > 0)) return "field 'radius' must be positive";
    return {};
}

float SphereCollider::localSpan() const { return 2 * radius; }

std::unique_ptr<NativeShape> SphereCollider::buildShape(Vec3 s) const {
    auto n = std::make_unique<NativeShape>();
    // A Bullet sphere can't be stretched, so the largest scale factor wins: radius 0.5 at scale
    // {1, 3, 2} becomes 1.5.
    n->shape = std::make_unique<btSphereShape>(radius * maxOf(s));
    return n;
}

void SphereCollider::reflect(ClassBuilder<SphereCollider>& b) {
    SKY_REFLECT_FIELDS(b, SPHERE_COLLIDER_FIELDS);
}

// Capsule --------------------------------------------------------------------------------------------

std::string CapsuleCollider::problem() const {
    if (!(radius > 0)) return "field 'radius' must be positive";
    if (height < 0) return "field 'height' must not be negative";
    if (direction < 0 || direction > 2) return "field 'direction' must be 0 (x), 1 (y) or 2 (z)";
    return {};
}

// A height below twice the radius still leaves a full sphere, so the diameter is the least span.
float CapsuleCollider::localSpan() const { return std::max(float(height), 2 * radius); }

std::unique_ptr<NativeShape> CapsuleCollider::buildShape(Vec3 s) const {
    float axisScale = direction == 0 ? s.x : direction == 1 ? s.y : s.z;
    float radialScale = direction == 0 ? std::max(s.y, s.z) : direction == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
    float r = radius * radialScale;
    // Bullet measures a capsule's height between the cap centres, while the field includes the
    // caps. Radius 0.5 and height 2 along y at scale {1, 2, 3} give r = 1.5 and a middle part of 4
    // - 3 = 1. When the caps alone are longer than the scaled height, the middle is 0 and a sphere
    // remains.
    float cyl = std::max(0.0f, height * axisScale - 2 * r);
    auto n = std::make_unique<NativeShape>();
    if (direction == 0) n->shape = std::make_unique<btCapsuleShapeX>(r, cyl);
    else if (direction == 1) n->shape = std::make_unique<btCapsuleShape>(r, cyl);
    else n->shape = std::make_unique<btCapsuleShapeZ>(r, cyl);
    return n;
}

void CapsuleCollider::reflect(ClassBuilder<CapsuleCollider>& b) {
    SKY_REFLECT_FIELDS(b, CAPSULE_COLLIDER_FIELDS);
}

// Convex hull ----------------------------------------------------------------------------------------

std::string ConvexHullCollider::problem() const {
    if (points.size() < 4) return "field 'points' needs at least four points";
    return {};
}

std::unique_ptr<NativeShape> ConvexHullCollider::buildShape(Vec3 s) const {
    auto hull = std::make_unique<btConvexHullShape>();
    // Passing false puts off the bounding box update, which then runs once after the last point
    // instead of for each one.
    for (const Vec3& p : points) hull->addPoint(toBt(scale(p, s)), false);
    hull->recalcLocalAabb();
    hull->optimizeConvexHull();
    auto n = std::make_unique<NativeShape>();
    n->shape = std::move(hull);
    return n;
}

void ConvexHullCollider::reflect(ClassBuilder<ConvexHullCollider>& b) {
    SKY_REFLECT_FIELDS(b, CONVEX_HULL_COLLIDER_FIELDS);
}

// Triangle mesh --------------------------------------------------------------------------------------

std::vector<Vec3> MeshCollider::localTriangles() const {
    // A set 'shape' takes precedence, and 'triangles' is then ignored.
    if (shape.empty()) return triangles;
    Vec3 h = Vec3(size) * 0.5f;
    // Corners of the box: bottom (y-) and top (y+), front (z-) and back (z+).
    Vec3 b0{-h.x, -h.y, -h.z}, b1{h.x, -h.y, -h.z}, b2{h.x, -h.y, h.z}, b3{-h.x, -h.y, h.z};
    Vec3 t0{-h.x, h.y, -h.z}, t1{h.x, h.y, -h.z}, t2{h.x, h.y, h.z}, t3{-h.x, h.y, h.z};
    // Splits a quad into a, b, c and a, c, d. The corners must go counter-clockwise seen from
    // outside, as in the calls below, so that the normals point outward; for the top face t0, t3,
    // t2 gives +y.
    auto quad = [](std::vector<Vec3>& out, Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
        out.insert(out.end(), {a, b, c, a, c, d});
    };
    std::vector<Vec3> out;
    if (shape == "plane") {
        quad(out, t0, t3, t2, t1);
    } else if (shape == "box") {
        quad(out, t0, t3, t2, t1);  // top
        quad(out, b0, b1, b2, b3);  // bottom
        quad(out, b0, t0, t1, b1);  // front
        quad(out, b2, t2, t3, b3);  // back
        quad(out, b0, b3, t3, t0);  // left
        quad(out, b1, t1, t2, b2);  // right
    } else if (shape == "wedge") {
        quad(out, b0, b1, b2, b3);  // bottom
        quad(out, b0, t3, t2, b1);  // slope: front-bottom edge up to back-top edge
        quad(out, b2, t2, t3, b3);  // back wall
        out.insert(out.end(), {b0, b3, t3, b1, t2, b2});  // the two side triangles
    }
    return out;
}

std::string MeshCollider::problem() const {
    if (!shape.empty()) {
        if (shape != "box" && shape != "plane" && shape != "wedge")
            return "field 'shape' must be \"box\", \"plane\" or \"wedge\" (got \"" + shape + "\")";
        if (negative(size)) return "field 'size' must not be negative";
        return {};
    }
    if (triangles.empty()) return "field 'triangles' is empty and no 'shape' is set: give one of them";
    // Checked here because buildShape() would silently drop an incomplete last triangle: 7 points
    // would make two triangles.
    if (triangles.size() % 3 != 0) return "field 'triangles' must hold three points per triangle";
    return {};
}

std::unique_ptr<NativeShape> MeshCollider::buildShape(Vec3 s) const {
    std::vector<Vec3> tris = localTriangles();
    // An unknown 'shape' name gives no triangles and ends here with no shape.
    if (tris.size() < 3) return nullptr;
    auto n = std::make_unique<NativeShape>();
    n->mesh = std::make_unique<btTriangleMesh>();
    for (size_t i = 0; i + 2 < tris.size(); i += 3)
        n->mesh->addTriangle(toBt(scale(tris[i], s)), toBt(scale(tris[i + 1], s)), toBt(scale(tris[i + 2], s)), false);
    // The shape refers to the triangle mesh without copying or owning it, which is why the mesh is
    // kept in the same NativeShape.
    n->shape = std::make_unique<btBvhTriangleMeshShape>(n->mesh.get(), true);
    return n;
}

void MeshCollider::reflect(ClassBuilder<MeshCollider>& b) {
    SKY_REFLECT_FIELDS(b, MESH_COLLIDER_FIELDS);
}

}  // namespace sky
