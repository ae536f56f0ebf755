/*
 * Supplies the GPU programs as constant strings, in vertex and fragment pairs whose out and in
 * variables must agree in name and type. The depth-only pair draws meshes from the light, and the
 * mesh fragment stage compares against a shadow map to decide how much sunlight reaches a pixel.
 * Mesh, sky and particle programs take camera, light and fog values from one shared uniform block,
 * while the shadow, upscale and overlay programs use only their own uniforms. Defining WATER or
 * POINT_LIGHTS when compiling turns the same mesh source into different variants.
 */
#include "engine/render/shaders.h"

namespace sky::shaders {

// A macro rather than a constant, because adjacent string literals join at compile time and this
// text can then lead each raw string. The remarks between the pieces are C++ comments and never
// reach the GLSL compiler. Every member is a mat4, a vec4 or an array of vec4, so std140 adds no
// padding: the matrices take bytes 0 to 127, uCameraPos starts at 128, uPointPos at 272,
// uPointColor at 336, and the block ends at 400. Inserting a member shifts all that follow it.
#define FRAME_BLOCK                                                                                   \
    "layout(std140) uniform Frame {\n"                                                                \
    "  mat4 uViewProj;\n"                                                                             \
    "  mat4 uShadowMatrix;\n"                                                                         \
    "  vec4 uCameraPos;\n"      /* w: game time in seconds */                                         \
    "  vec4 uLightDir;\n"       /* direction the light travels; w: shadow strength (0 = none) */     \
    "  vec4 uLightColor;\n"                                                                           \
    "  vec4 uSkyAmbient;\n"                                                                           \
    "  vec4 uGroundAmbient;\n"                                                                        \
    "  vec4 uFogColor;\n"       /* a: 1 = fog on */                                                   \
    "  vec4 uFogParams;\n"      /* start, end, shadow texel size, unused */                           \
    "  vec4 uCamRight;\n"                                                                             \
    "  vec4 uCamUp;\n"                                                                                \
    "  vec4 uPointPos[4];\n"   /* xyz position, w range (0 = unused) */                             \
    "  vec4 uPointColor[4];\n" /* rgb colour times intensity */                                     \
    "};\n"

const char* const kMeshVertex = FRAME_BLOCK R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 iR0;  // model matrix rows
layout(location = 4) in vec4 iR1;
layout(location = 5) in vec4 iR2;
uniform int uBoxMap;   // 1: box, wedge, plane and water map patterns in object-space metres
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUV;
out float vHeight;     // 0 at the primitive's bottom, 1 at its top (gradients)
out vec3 vShadow;      // the shadow map's projection is orthographic: no w to divide by
void main() {
  vec4 p4 = vec4(aPos, 1.0);
  vec4 w = vec4(dot(iR0, p4), dot(iR1, p4), dot(iR2, p4), 1.0);
  vec3 c0 = vec3(iR0.x, iR1.x, iR2.x), c1 = vec3(iR0.y, iR1.y, iR2.y), c2 = vec3(iR0.z, iR1.z, iR2.z);
  vec3 sc2 = max(vec3(dot(c0, c0), dot(c1, c1), dot(c2, c2)), vec3(1e-10));
  vec2 uv = aUV;
  if (uBoxMap == 1) {
    // Metres along the face, so a checker square stays square however the box is sized.
    vec3 lp = aPos * sqrt(sc2);
    vec3 an = abs(aNormal);
    uv = an.x > an.y && an.x > an.z ? lp.yz : (an.y >= an.z ? lp.xz : lp.xy);
  }
  vHeight = aPos.y + 0.5;
  // Inverse transpose of rotation x scale: the columns divided by their squared lengths.
  vec3 n = mat3(c0, c1, c2) * (aNormal / sc2);
#ifdef WATER
  // Three travelling waves; the normal comes from their slopes.
  float t = uCameraPos.w;
  vec2 p = w.xz;
  vec3 d1 = vec3(normalize(vec2(1.0, 0.6)), 0.22), d2 = vec3(normalize(vec2(-0.7, 1.0)), 0.15), d3 = vec3(normalize(vec2(0.2, -1.0)), 0.08);
  float k1 = 0.35, k2 = 0.55, k3 = 1.1;
  float s1 = dot(d1.xy, p) * k1 + t * 1.3, s2 = dot(d2.xy, p) * k2 + t * 1.7, s3 = dot(d3.xy, p) * k3 + t * 2.3;
  w.y += d1.z * sin(s1) + d2.z * sin(s2) + d3.z * sin(s3);
  vec2 slope = d1.xy * (d1.z * k1 * cos(s1)) + d2.xy * (d2.z * k2 * cos(s2)) + d3.xy * (d3.z * k3 * cos(s3));
  n = vec3(-slope.x, 1.0, -slope.y);
#endif
  vWorld = w.xyz;
  vNormal = n;
  vUV = uv;
  vShadow = (uShadowMatrix * vec4(w.xyz + normalize(n) * 0.04, 1.0)).xyz;
  gl_Position = uViewProj * w;
}
)";

// Order matters here: lighting, then the highlight knee, then emission, then fog, so emission can
// exceed the knee's limit and fog covers everything, unlit colours included. The checker adds
// whole cells: uv (1.3, 2.7) gives 1 + 2 = 3, odd, so uSecond. Points outside the shadow map count
// as lit; at s.x = 0.95 the edge distance is 0.9 and the shadow is half faded. A peak of 1.8 is
// scaled to about 0.99. Water skips patterns, emission and point lights, and grows more opaque and
// fog-coloured at grazing angles.
const char* const kMeshFragment = FRAME_BLOCK R"(
precision highp sampler2DShadow;
uniform sampler2DShadow uShadowMap;
uniform vec4 uColor;
uniform vec4 uSecond;
uniform vec4 uTex;        // scale xy, offset zw
uniform vec4 uSurface;    // shininess, emission, unlit, world-space pattern
uniform int uPattern;     // 0 none, 1 checker, 2 stripes, 3 gradient (bottom to top), 4 noise
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUV;
in float vHeight;
in vec3 vShadow;
out vec4 fragColor;

uniform sampler2D uNoise;  // tileable value noise, 32 cells across (and a finer octave)
float vnoise(vec2 p) { return texture(uNoise, p * (1.0 / 32.0)).r; }

vec3 albedo() {
  vec2 uv = (uSurface.w > 0.5 ? vWorld.xz : vUV) * uTex.xy + uTex.zw;
  float k = 0.0;
  if (uPattern == 1) { vec2 c = floor(uv); k = mod(c.x + c.y, 2.0); }
  else if (uPattern == 2) { k = step(0.5, fract(uv.x + uv.y)); }  // set one scale to 0 for straight bands
  else if (uPattern == 3) { k = clamp(vHeight * uTex.y + uTex.w, 0.0, 1.0); }
  else if (uPattern == 4) { k = vnoise(uv * 6.0); }  // two octaves are baked into the texture
  return mix(uColor.rgb, uSecond.rgb, k);
}

float shadowLight() {
  if (uLightDir.w <= 0.0) return 1.0;
  vec3 s = vShadow;
  if (s.x <= 0.0 || s.x >= 1.0 || s.y <= 0.0 || s.y >= 1.0 || s.z >= 1.0) return 1.0;
  // Two bilinear comparison taps half a texel apart diagonally: a soft 3x3-wide filter for the
  // price of two lookups.
  float d = uFogParams.z;
  float lit = 0.5 * (texture(uShadowMap, s + vec3(-d, -d, 0.0)) + texture(uShadowMap, s + vec3(d, d, 0.0)));
  // Fade out towards the edge of the shadow map so its border never shows.
  vec2 e = abs(s.xy - 0.5) * 2.0;
  float fade = smoothstep(0.8, 1.0, max(e.x, e.y));
  return mix(1.0, mix(1.0, lit, uLightDir.w), 1.0 - fade);
}

void main() {
  vec3 N = normalize(vNormal);
  if (!gl_FrontFacing) N = -N;
  vec3 V = normalize(uCameraPos.xyz - vWorld);
  vec3 L = -uLightDir.xyz;
  float dist = length(uCameraPos.xyz - vWorld);
#ifdef WATER
  float ndl = max(dot(N, L), 0.0);
  float fres = 1.0 - max(dot(N, V), 0.0);
  fres = fres * fres * fres;
  vec3 water = uColor.rgb * (uSkyAmbient.rgb * 0.9 + uLightColor.rgb * ndl * 0.55 * shadowLight());
  vec3 col = mix(water, uFogColor.rgb, fres * 0.7);
  vec3 H = normalize(L + V);
  col += uLightColor.rgb * pow(max(dot(N, H), 0.0), 160.0) * 1.2;
  float alpha = mix(uColor.a, 1.0, fres);
#else
  vec3 base = albedo();
  vec3 col;
  if (uSurface.z > 0.5) {
    col = base;
  } else {
    float ndl = max(dot(N, L), 0.0);
    float sh = ndl > 0.0 ? shadowLight() : 1.0;
    vec3 amb = mix(uGroundAmbient.rgb, uSkyAmbient.rgb, N.y * 0.5 + 0.5);
    col = base * (amb + uLightColor.rgb * ndl * sh);
    vec3 H = normalize(L + V);
    float shin = uSurface.x;
    col += uLightColor.rgb * (shin * pow(max(dot(N, H), 0.0), 6.0 + shin * 120.0) * sh * step(0.0, ndl));
    // A little sky-coloured rim keeps dark sides readable.
    float rim = 1.0 - max(dot(N, V), 0.0);
    rim *= rim;
    col += uSkyAmbient.rgb * (rim * rim * 0.15);
#ifdef POINT_LIGHTS
    // Small coloured lights (a car's neon): diffuse only, fading smoothly to nothing at their range.
    // The lights in use come first: the loop stops at the first unused one for every pixel alike, so
    // a software rasteriser skips the rest instead of masking them out.
    for (int i = 0; i < 4; ++i) {
      float range = uPointPos[i].w;
      if (range <= 0.0) break;
      vec3 d = uPointPos[i].xyz - vWorld;
      float len = length(d);
      float fall = clamp(1.0 - len / range, 0.0, 1.0);
      col += base * uPointColor[i].rgb * (fall * fall * max(dot(N, d / max(len, 1e-4)), 0.0));
    }
#endif
    // Soft highlight knee on the brightest channel: white paint in full sun keeps its shading instead
    // of clipping flat, and colours keep their hue. Unlit colours stay exact.
    float peak = max(col.r, max(col.g, col.b));
    if (peak > 0.8) col *= (0.8 + 0.2 * (1.0 - exp(-(peak - 0.8) * 3.0))) / peak;
  }
  col += base * uSurface.y;
  float alpha = uColor.a;
#endif
  if (uFogColor.a > 0.5) {
    float f = clamp((dist - uFogParams.x) / max(uFogParams.y - uFogParams.x, 0.001), 0.0, 1.0);
    col = mix(col, uFogColor.rgb, f * f * (3.0 - 2.0 * f));
  }
  fragColor = vec4(col, alpha);
}
)";

// Attribute locations 0, 3, 4 and 5 carry the same data as in kMeshVertex, and the row-by-row
// transform must stay the same too, or shadows would part from their meshes. The offset along the
// normal is applied only where the shadow is received, not here, and no waves are added.
const char* const kShadowVertex = R"(
uniform mat4 uLightViewProj;
layout(location = 0) in vec3 aPos;
layout(location = 3) in vec4 iR0;
layout(location = 4) in vec4 iR1;
layout(location = 5) in vec4 iR2;
void main() {
  vec4 p = vec4(aPos, 1.0);
  gl_Position = uLightViewProj * vec4(dot(iR0, p), dot(iR1, p), dot(iR2, p), 1.0);
}
)";

// Depth is written by the fixed pipeline, so there is nothing to compute, but an OpenGL ES program
// does not link without a fragment stage.
const char* const kShadowFragment = R"(
void main() {}
)";

// Vertex numbers 0, 1 and 2 become (-1, -1), (3, -1) and (-1, 3), one triangle that covers the
// screen without a vertex buffer. With z equal to w the depth is exactly 1.0, the far plane, so a
// depth test against a buffer cleared to 1 must accept equal values. The divide by vFar.w has to
// wait for the fragment stage, since the quotient would not interpolate linearly.
const char* const kSkyVertex = R"(
uniform mat4 uInvViewProj;
out vec4 vFar;  // the far-plane point under this pixel, homogeneous: linear across the screen
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  vFar = uInvViewProj * vec4(p, 1.0, 1.0);
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* const kSkyFragment = FRAME_BLOCK R"(
uniform sampler2D uNoise;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
uniform vec4 uSky;   // cos and sin of the rotation, cloud amount, sun size
in vec4 vFar;
out vec4 fragColor;
void main() {
  vec3 dir = normalize(vFar.xyz / vFar.w - uCameraPos.xyz);
  float y = dir.y;
  vec3 col = y > 0.0 ? mix(uHorizon, uTop, sqrt(y)) : mix(uHorizon, uBottom, sqrt(-y));
  // The sky turns with "_Rotation": clouds drift around the viewer.
  {
    // No branch and an explicit level: a software rasteriser then needs no per-pixel derivatives.
    vec2 xz = vec2(uSky.x * dir.x - uSky.y * dir.z, uSky.y * dir.x + uSky.x * dir.z);
    float h = max(y, 0.0);
    vec2 uv = xz / (h + 0.12) * 0.05;
    float n = textureLod(uNoise, uv, 0.0).r;  // two octaves are baked into the texture
    float cloud = smoothstep(1.0 - uSky.z * 0.6, 1.05 - uSky.z * 0.3, n) * smoothstep(0.0, 0.2, h);
    col = mix(col, mix(vec3(1.0), uHorizon, 0.25), cloud * 0.85);
  }
  // Sun: a small bright disc and a wide glow (powers by squaring: cheap on software rasterisers).
  float sun = max(dot(dir, -uLightDir.xyz), 0.0);
  float g2 = sun * sun, g8 = g2 * g2;
  g8 *= g8;
  float disc = smoothstep(1.0 - 0.0009 * uSky.w, 1.0 - 0.0004 * uSky.w, sun);
  col += uLightColor.rgb * (disc * 1.5 + g8 * g2 * 0.18);
  fragColor = vec4(col, 1.0);
}
)";

// Each instance is one quad spread along the camera's right and up axes, so it faces the viewer
// without a rotation of its own. Size is the full width: a corner at 0.5 with size 2 lies 1 unit
// from the centre. Doubling the corner puts the quad's edges at distance 1, where
// kParticleFragment fades to nothing.
const char* const kParticleVertex = FRAME_BLOCK R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iPosSize;
layout(location = 2) in vec4 iColor;
out vec2 vCorner;
out vec4 vColor;
void main() {
  vec3 w = iPosSize.xyz + (uCamRight.xyz * aCorner.x + uCamUp.xyz * aCorner.y) * iPosSize.w;
  vCorner = aCorner * 2.0;
  vColor = iColor;
  gl_Position = uViewProj * vec4(w, 1.0);
}
)";

// Turns the square quad into a soft disc: full alpha out to 0.45, half at 0.725, none from 1.0.
// The quad's corners, at about 1.41, are discarded and so write neither colour nor depth.
const char* const kParticleFragment = FRAME_BLOCK R"(
in vec2 vCorner;
in vec4 vColor;
out vec4 fragColor;
void main() {
  float a = 1.0 - smoothstep(0.45, 1.0, length(vCorner));
  if (a <= 0.0) discard;
  fragColor = vec4(vColor.rgb, vColor.a * a);
}
)";

// The same oversized triangle as the sky's. Its texture coordinates run from 0 to 2, of which the
// visible part is exactly 0 to 1.
const char* const kUpscaleVertex = R"(
out vec2 vUV;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  vUV = p * 0.5 + 0.5;
  gl_Position = vec4(p, 0.0, 1.0);
}
)";

// The scene may fill only the lower-left part of its texture: 1440 of 1920 pixels across means
// uPart.x = 0.75. Alpha is forced to 1, so whatever blending left in the scene's alpha does not
// reach the target.
const char* const kUpscaleFragment = R"(
uniform sampler2D uScene;
uniform vec2 uPart;  // the part of the texture the scene covers
in vec2 vUV;
out vec4 fragColor;
void main() { fragColor = vec4(textureLod(uScene, vUV * uPart, 0.0).rgb, 1.0); }
)";

// Positions count from the top left with y downwards, hence the flip for clip space. Scaling comes
// before the divide: on an 800 by 600 screen at scale 2, (200, 75) becomes pixel (400, 150) and
// then (0, 0.5).
const char* const kOverlayVertex = R"(
uniform vec2 uScreen;
uniform float uScale;
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec4 aColor;
out vec4 vColor;
void main() {
  vec2 p = aPos * uScale;
  vColor = aColor;
  gl_Position = vec4(p.x / uScreen.x * 2.0 - 1.0, 1.0 - p.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// No texture is sampled, so any shape in the overlay has to come from its triangles; vertex alpha
// passes through for blending.
const char* const kOverlayFragment = R"(
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

}  // namespace sky::shaders
