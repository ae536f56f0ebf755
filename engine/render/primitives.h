// Primitive meshes generated in code, each a unit shape centred on the origin inside the 1x1x1 box:
// box, wedge (a ramp rising towards +z), cylinder and capsule (along y), sphere, plane (xz, facing +y)
// and water (a finer xz grid the water shader waves); slab is a box with its end faces shaded like its top. CPU-side data only; the renderer uploads it.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/mesh_renderer.h"

namespace sky {

struct MeshVertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint16_t> indices;  // triangles, counter-clockwise seen from outside
};

// `lowDetail`: fewer segments for round shapes (far away, and in the shadow map), a coarser grid for
// water far away; others are unchanged.
MeshData buildPrimitive(MeshShape shape, bool lowDetail = false);

}  // namespace sky
