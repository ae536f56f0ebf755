// Registers the render module's component classes with the reflection registry: Camera, MeshRenderer,
// Light, SkyBox, Environment, ParticleRenderer. Call once at start-up before loading scenes (idempotent).
#pragma once

namespace sky {

void registerRenderComponents();

}  // namespace sky
