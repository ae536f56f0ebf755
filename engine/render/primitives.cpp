#include "engine/render/primitives.h"

namespace sky {

namespace {

// Software rasterisers shade vertices on the submitting thread: keep round shapes lean.
struct Detail {
    int segments;  // around the axis
    int stacks;    // per hemisphere
};
// At the high setting a sphere has 12 rings of 17 vertices, 204 in all; at the low one 6 rings of
// 9, 54 in all.
constexpr Detail kHigh{16, 5}, kLow{8, 2};

void quad(MeshData& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n) {
    // a-b-c-d counter-clockwise seen from the side `n` points to
    auto base = uint16_t(m.vertices.size());
    m.vertices.push_back({a, n, {0, 0}});
    m.vertices.push_back({b, n, {1, 0}});
    m.vertices.push_back({c, n, {1, 1}});
    m.vertices.push_back({d, n, {0, 1}});
    // The triangles a-b-c and a-c-d share the diagonal. The four vertices belong to this face
    // alone, so edges between faces keep hard normals.
    m.indices.insert(m.indices.end(), {base, uint16_t(base + 1), uint16_t(base + 2), base, uint16_t(base + 2),
                                       uint16_t(base + 3)});
}

void tri(MeshData& m, Vec3 a, Vec3 b, Vec3 c, Vec3 n, Vec2 ua, Vec2 ub, Vec2 uc) {
    auto base = uint16_t(m.vertices.size());
    m.vertices.push_back({a, n, ua});
    m.vertices.push_back({b, n, ub});
    m.vertices.push_back({c, n, uc});
    m.indices.insert(m.indices.end(), {base, uint16_t(base + 1), uint16_t(base + 2)});
}

MeshData box() {
    MeshData m;
    const float h = 0.5f;
    quad(m, {-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}, {0, 0, 1});      // +z
    quad(m, {h, -h, -h}, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {0, 0, -1});  // -z
    quad(m, {h, -h, h}, {h, -h, -h}, {h, h, -h}, {h, h, h}, {1, 0, 0});       // +x
    quad(m, {-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-1, 0, 0});  // -x
    quad(m, {-h, h, h}, {h, h, h}, {h, h, -h}, {-h, h, -h}, {0, 1, 0});       // +y
    quad(m, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}, {0, -1, 0});  // -y
    return m;
}

MeshData slab() {
    MeshData m = box();
    // Eight is two faces of four vertices; reordering the faces in box() would give the wrong ones
    // an upward normal.
    for (int v = 0; v < 8; ++v) m.vertices[size_t(v)].normal = {0, 1, 0};  // the +z and -z faces come first
    return m;
}

MeshData wedge() {
    // Low edge at z = -0.5 on the ground, high edge at z = +0.5: driving along +z goes up the ramp.
    MeshData m;
    const float h = 0.5f;
    // The slope rises 1 over a length of 1, so its normal leans equally up and towards -z, about
    // (0, 0.71, -0.71).
    Vec3 slopeN = Vec3{0, 1, -1}.normalized();
    quad(m, {h, -h, -h}, {-h, -h, -h}, {-h, h, h}, {h, h, h}, slopeN);        // slope
    quad(m, {-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}, {0, 0, 1});       // back wall
    quad(m, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}, {0, -1, 0});  // bottom
    tri(m, {h, -h, h}, {h, -h, -h}, {h, h, h}, {1, 0, 0}, {1, 0}, {0, 0}, {1, 1});
    tri(m, {-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-1, 0, 0}, {0, 0}, {1, 0}, {1, 1});
    return m;
}

// A surface of revolution around y from a profile of (radius, y, normal radius, normal y) rings.
struct Ring { float r, y, nr, ny, v; };

void lathe(MeshData& m, const std::vector<Ring>& rings, int segments) {
    auto base = uint16_t(m.vertices.size());
    for (const Ring& ring : rings)
        for (int s = 0; s <= segments; ++s) {
            // s runs to segments inclusive: the last column repeats the first position with u = 1
            // instead of 0, so a texture does not run backwards across the seam.
            float a = 2 * kPi * float(s) / segments;
            float c = std::cos(a), sn = std::sin(a);
            m.vertices.push_back({{ring.r * c, ring.y, ring.r * sn}, Vec3{ring.nr * c, ring.ny, ring.nr * sn}.normalized(),
                                  {float(s) / segments, ring.v}});
        }
    const int row = segments + 1;
    for (size_t i = 0; i + 1 < rings.size(); ++i)
        for (int s = 0; s < segments; ++s) {
            // a and b are neighbours on ring i, c and d lie next to them on ring i + 1. The order
            // a, c, b faces outwards only if the rings run from low y to high.
            auto a = uint16_t(base + i * row + s), b = uint16_t(a + 1), c = uint16_t(a + row), d = uint16_t(c + 1);
            m.indices.insert(m.indices.end(), {a, c, b, b, c, d});
        }
}

void cap(MeshData& m, float y, float ny, int segments) {
    auto center = uint16_t(m.vertices.size());
    m.vertices.push_back({{0, y, 0}, {0, ny, 0}, {0.5f, 0.5f}});
    for (int s = 0; s <= segments; ++s) {
        float a = 2 * kPi * float(s) / segments;
        m.vertices.push_back({{0.5f * std::cos(a), y, 0.5f * std::sin(a)}, {0, ny, 0},
                              {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)}});
    }
    for (int s = 0; s < segments; ++s) {
        auto a = uint16_t(center + 1 + s), b = uint16_t(a + 1);
        // Rising angles go from +x to +z, clockwise seen from above, so an upward cap swaps the
        // two rim vertices to stay counter-clockwise from outside.
        if (ny > 0) m.indices.insert(m.indices.end(), {center, b, a});
        else m.indices.insert(m.indices.end(), {center, a, b});
    }
}

MeshData cylinder(Detail d) {
    MeshData m;
    lathe(m, {{0.5f, -0.5f, 1, 0, 0}, {0.5f, 0.5f, 1, 0, 1}}, d.segments);
    cap(m, 0.5f, 1, d.segments);
    cap(m, -0.5f, -1, d.segments);
    return m;
}

// Sphere-like shapes: hemispheres of horizontal radius 0.5 whose height is `capHeight`, joined by a
// straight middle part.
MeshData rounded(float capHeight, Detail d) {
    MeshData m;
    std::vector<Ring> rings;
    const int stacks = d.stacks;
    // Half the height of the straight part: 0 for a sphere (capHeight 0.5), 0.25 for a capsule
    // (0.25). The two equator rings coincide in the sphere; in the capsule lathe joins them into
    // its cylinder.
    float mid = 0.5f - capHeight;
    for (int i = 0; i <= stacks; ++i) {  // bottom cap, south pole up to the equator
        float a = -kPi / 2 + (kPi / 2) * float(i) / stacks;
        float y = -mid + capHeight * std::sin(a);
        // Normals of an ellipsoid: each component is divided by the radius along its own axis, and
        // lathe normalises the result.
        rings.push_back({0.5f * std::cos(a), y, std::cos(a) / 0.5f, std::sin(a) / capHeight, y + 0.5f});
    }
    for (int i = 0; i <= stacks; ++i) {  // top cap
        float a = (kPi / 2) * float(i) / stacks;
        float y = mid + capHeight * std::sin(a);
        rings.push_back({0.5f * std::cos(a), y, std::cos(a) / 0.5f, std::sin(a) / capHeight, y + 0.5f});
    }
    lathe(m, rings, d.segments);
    return m;
}

MeshData grid(int cells) {
    MeshData m;
    for (int z = 0; z <= cells; ++z)
        for (int x = 0; x <= cells; ++x) {
            float u = float(x) / cells, v = float(z) / cells;
            m.vertices.push_back({{u - 0.5f, 0, v - 0.5f}, {0, 1, 0}, {u, v}});
        }
    for (int z = 0; z < cells; ++z)
        for (int x = 0; x < cells; ++x) {
            // Vertices are stored row by row, cells + 1 to a row; grid(32) has 33 x 33 = 1089 of
            // them.
            auto a = uint16_t(z * (cells + 1) + x), b = uint16_t(a + 1), c = uint16_t(a + cells + 1), d = uint16_t(c + 1);
            m.indices.insert(m.indices.end(), {a, c, b, b, c, d});
        }
    return m;
}

}  // namespace

MeshData buildPrimitive(MeshShape shape, bool lowDetail) {
    const Detail d = lowDetail ? kLow : kHigh;
    switch (shape) {
        case MeshShape::Box: return box();
        case MeshShape::Wedge: return wedge();
        case MeshShape::Cylinder: return cylinder(d);
        case MeshShape::Sphere: return rounded(0.5f, d);
        case MeshShape::Capsule: return rounded(0.25f, d);  // size (d, 2d, d) gives round ends
        case MeshShape::Plane: return grid(1);
        case MeshShape::Water: return grid(lowDetail ? 12 : 32);  // far lakes: their waves are under a pixel
        case MeshShape::Slab: return slab();
    }
    return box();
}

}  // namespace sky
