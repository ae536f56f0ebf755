/*
 * Hands a waking SkyBox's material to the shared sky setting and registers the fields of the sky,
 * environment and particle components by name.
 */
#include "engine/render/environment.h"

#include "engine/io/registry.h"
#include "engine/render/mesh_renderer.h"

namespace sky {

void SkyBox::awake() {
    // The setting is shared, so the last SkyBox to wake wins; one without a material leaves it
    // unchanged.
    if (material) SkySettings::skyMaterial() = material;
}

void SkyBox::reflect(ClassBuilder<SkyBox>& b) { b.field("material", &SkyBox::material); }

void Environment::reflect(ClassBuilder<Environment>& b) {
    b.field("ambientIntensity", &Environment::ambientIntensity)
        .field("fog", &Environment::fog)
        .field("fogFromSky", &Environment::fogFromSky)
        .field("fogColor", &Environment::fogColor)
        .field("fogStart", &Environment::fogStart)
        .field("fogEnd", &Environment::fogEnd);
}

void ParticleRenderer::reflect(ClassBuilder<ParticleRenderer>& b) { b.field("additive", &ParticleRenderer::additive); }

}  // namespace sky
