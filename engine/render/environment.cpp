/*
 * Registers the fields of the sky, environment and particle components; a waking SkyBox with a
 * material replaces the shared sky material, so the last one wins.
 */
#include "engine/render/environment.h"

#include "engine/io/registry.h"
#include "engine/render/mesh_renderer.h"

namespace sky {

void SkyBox::awake() {
    if (material) SkySettings::skyMaterial() = material;
}

void SkyBox::reflect(ClassBuilder<SkyBox>& b) {
    SKY_REFLECT_FIELDS(b, SKY_BOX_FIELDS);
}

void Environment::reflect(ClassBuilder<Environment>& b) {
    SKY_REFLECT_FIELDS(b, ENVIRONMENT_FIELDS);
}

void ParticleRenderer::reflect(ClassBuilder<ParticleRenderer>& b) {
    SKY_REFLECT_FIELDS(b, PARTICLE_RENDERER_FIELDS);
}

}  // namespace sky
