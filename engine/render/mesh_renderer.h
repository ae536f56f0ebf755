// Draws a primitive or composite mesh with a material at its object's transform. The scene's sky and
// the start-material randomiser change `material` at run time. Owned by its object.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/io/fields.h"
#include "engine/render/draw_list.h"
#include "engine/render/material.h"

namespace sky {

template <class T> class ClassBuilder;

// Slab: a box whose end faces (+z and -z) are shaded like its top, for track pieces laid end to end: where
// one piece's end stands a few centimetres above the next (a bend's bank changing), the sliver reads as
// road, not as a dark seam across it.
enum class MeshShape { Box, Wedge, Cylinder, Sphere, Plane, Capsule, Water, Slab };

class MeshRenderer : public DrawListed {
public:
    #define MESH_RENDERER_FIELDS(F)                                                                  \
        F(MeshShape, shape, MeshShape::Box)                                                          \
        F(Vec3, size, {1, 1, 1}) /* local size of the primitive (a unit primitive scaled by this) */ \
        F(Vec3, offset, {0, 0, 0}) /* local offset of the primitive */                               \
        F(MaterialRef, material)                                                                     \
        F(bool, castShadows, true)
    SKY_FIELDS(MESH_RENDERER_FIELDS)

    static void reflect(ClassBuilder<MeshRenderer>& b);
};

// The scene's sky material (shared by every camera of the active scene), kept by the current engine.
struct SkySettings {
    static MaterialRef& skyMaterial();
};

}  // namespace sky
