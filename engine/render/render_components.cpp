/*
 * Adds the render component classes to the reflection registry. The strings are the names the
 * classes are registered under, so renaming one affects whatever looks the class up by its name.
 */
#include "engine/render/render_components.h"

#include "engine/io/registry.h"
#include "engine/render/camera.h"
#include "engine/render/environment.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/point_light.h"
#include "engine/render/render_fields.h"

namespace sky {

void registerRenderComponents() {
    auto& r = Registry::get();
    r.add<Camera>("Camera");
    r.add<MeshRenderer>("MeshRenderer");
    r.add<Light>("Light");
    r.add<PointLight>("PointLight");
    r.add<SkyBox>("SkyBox");
    r.add<Environment>("Environment");
    r.add<ParticleRenderer>("ParticleRenderer");
}

}  // namespace sky
