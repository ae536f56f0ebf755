// GLSL ES 3.00 sources of the renderer's programs (the "#version" line and defines are prepended by
// GlProgram::build). Every scene program shares the std140 uniform block "Frame" (see FrameBlock in
// renderer.cpp, which must match it field for field).
#pragma once

namespace sky::shaders {

extern const char* const kMeshVertex;     // lit meshes; WATER adds waves
extern const char* const kMeshFragment;   // lit meshes; WATER switches to the water surface
extern const char* const kShadowVertex;   // depth only, from the light
extern const char* const kShadowFragment;
extern const char* const kSkyVertex;      // full-screen triangle
extern const char* const kSkyFragment;    // gradient dome, sun glow, drifting clouds
extern const char* const kParticleVertex; // camera-facing quads
extern const char* const kParticleFragment;
extern const char* const kUpscaleVertex;   // full-screen triangle
extern const char* const kUpscaleFragment; // the scene drawn at a lower render scale, filtered up
extern const char* const kOverlayVertex;  // 2D pixels, for the frame-time overlay
extern const char* const kOverlayFragment;

}  // namespace sky::shaders
