/*
 * Converts mesh shapes to and from their names, reflects the renderer's fields and holds the sky
 * material.
 */
#include "engine/render/mesh_renderer.h"

#include "engine/core/engine.h"
#include "engine/render/render_fields.h"

namespace sky {

namespace {
// In MeshShape's order, with Slab last.
constexpr const char* kShapeNames[] = {"box", "wedge", "cylinder", "sphere", "plane", "capsule", "water", "slab"};
}

const char* meshShapeName(MeshShape s) {
    int i = int(s);
    return i >= 0 && i <= int(MeshShape::Slab) ? kShapeNames[i] : "box";
}

bool meshShapeFromName(std::string_view name, MeshShape& out) {
    for (int i = 0; i <= int(MeshShape::Slab); ++i)
        if (name == kShapeNames[i]) { out = MeshShape(i); return true; }
    // A second name for the wedge; meshShapeName gives back "wedge".
    if (name == "ramp") { out = MeshShape::Wedge; return true; }
    return false;
}

void MeshRenderer::reflect(ClassBuilder<MeshRenderer>& b) {
    SKY_REFLECT_FIELDS(b, MESH_RENDERER_FIELDS);
}

MaterialRef& SkySettings::skyMaterial() {
    struct Sky {
        MaterialRef material;
    };
    // Held in the engine's state, not a static, so another engine has its own sky.
    return engine().state<Sky>().material;
}

}  // namespace sky
