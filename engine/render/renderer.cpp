// The forward renderer (renderer.h). Sections, in order:
//   1. Constants and helpers     mesh indices, the frame uniform block, frustum planes, the view matrix,
//                                material uniforms, the noise texture, the default sky
//   2. GPU state                 Renderer::Gpu: meshes, programs (built when first needed), the buffer
//                                ring, the shadow map, instance data and instanced draws
//   3. Module hooks              construction, particle systems, beginFrame (F3), scene switches
//   4. The frame                 render() and its phases, each a function, in the order it calls them:
//                                gather, lights, shadow, preparePasses, upload, draw (drawPass per
//                                camera), finish
//   5. Overlay and install       the frame-time overlay, installRenderer

#include "engine/render/renderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstddef>
#include <cstring>
#include <functional>
#include <span>

#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/environment.h"
#include "engine/render/frame_overlay.h"
#include "engine/render/gl_program.h"
#include "engine/render/light.h"
#include "engine/render/point_light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "engine/render/program_cache.h"
#include "engine/render/screenshot.h"
#include "engine/render/shaders.h"

#ifdef SKY_RENDER_PARTICLES
#include "engine/anim/particle_system.h"
#endif

namespace sky {

// 1. Constants and helpers ----------------------------------------------------------------------------

namespace {

constexpr int kShapeCount = int(MeshShape::Slab) + 1;
// Meshes by index: the shapes, then their low-detail versions (round shapes far away, shadow casters).
constexpr int kMeshCount = kShapeCount * 2;
// Then boxes and slabs with only the faces that can face the camera: of each pair of opposite faces the
// one on the camera's side (the other is a back face, which the opaque pass culls anyway). Three faces
// instead of six: half the vertices for the same picture. Eight variants (the side per axis) per shape.
constexpr int kFaceVariants = 8;
constexpr int kFacedBox = kMeshCount, kFacedSlab = kMeshCount + kFaceVariants;
constexpr int kAllMeshes = kMeshCount + 2 * kFaceVariants;
// An opaque group (shape and material) this big draws its boxes by faces: more draw calls (one per side
// the camera sees them from), far fewer vertices (the road and its rails). Smaller groups keep one draw.
constexpr size_t kFacedGroup = 100;
// A side seen by fewer boxes of the group than this joins the group's one draw of whole boxes.
constexpr int kFacedRun = 64;

// Water on the coarse grid: far away (its radius under a quarter of its distance: the waves are under
// a pixel), or so big that even the fine grid's cells are longer than its longest wave (about 18 m), so
// the grid never showed the waves themselves, only their slopes sampled far apart.
bool coarseWater(const DrawItem& it, float dist) {
    const float across = it.radius * 1.41421356f;  // a square's side from its bounding sphere
    return it.radius < dist * 0.25f || across / 32.0f > 18.0f;
}

bool isRound(MeshShape s) { return s == MeshShape::Cylinder || s == MeshShape::Sphere || s == MeshShape::Capsule; }
uint8_t meshIndex(MeshShape s, bool low) { return uint8_t(int(s) + (low && isRound(s) ? kShapeCount : 0)); }
// The model matrix's top three rows (an affine 3x4). Normals are derived from it in the shader: every
// fetched float costs a software rasteriser's vertex stage, per vertex.
constexpr int kInstanceFloats = 12;
constexpr GLsizei kInstanceStride = kInstanceFloats * sizeof(float);
// 1024 texels over the default 2 x 40 m is about 8 cm a texel; a software rasteriser pays for every one.
// A scene drawn under 960 pixels across (a phone's screen, a lower render scale) has no use for more
// than half that: its shadow map is 512 square.
constexpr int kShadowSize = 1024, kSmallShadowSize = 512;
int shadowSizeFor(int sceneW, int sceneH) { return std::max(sceneW, sceneH) >= 960 ? kShadowSize : kSmallShadowSize; }
constexpr GLuint kFrameBinding = 0;

// Mirrors the "Frame" uniform block of shaders.cpp (std140).
struct FrameBlock {
    // Members are whole mat4s and vec4s, because std140 pads smaller types and the C++ offsets
    // would drift from the shader's. The block is 400 bytes; a field added here must go in at the
    // same place in the shader.
    float viewProj[16];
    float shadowMatrix[16];
    // w holds the engine's time.
    float cameraPos[4];
    // w holds the shadow strength; 0 means that no shadow map was drawn this frame.
    float lightDir[4];
    float lightColor[4];
    float skyAmbient[4];
    float groundAmbient[4];
    // w is 1 with fog on and 0 with it off.
    float fogColor[4];
    // Fog start, fog end and half a shadow map texel; the fourth value stays 0.
    float fogParams[4];
    float camRight[4];
    float camUp[4];
    float pointPos[kMaxPointLights][4];    // xyz, range (0 = unused)
    float pointColor[kMaxPointLights][4];  // colour times intensity
};

void put4(float* d, Vec3 v, float w) { d[0] = v.x; d[1] = v.y; d[2] = v.z; d[3] = w; }
// The colour's own alpha is dropped, which leaves w free for a flag.
void put4(float* d, Color c, float scale, float w) { d[0] = c.r * scale; d[1] = c.g * scale; d[2] = c.b * scale; d[3] = w; }


// One instance of the particle quad as vertex attributes 1 and 2 read it: 32 bytes, with the
// colour at byte 16.
struct ParticleInstance {
    float posSize[4];
    float color[4];
};

// Particles that share a blend mode, so that a camera draws the whole set in one call.
struct ParticleSet {
    std::vector<ParticleInstance> items;
    bool additive = false;
};

struct Plane {
    Vec3 n;
    float d;
};

// Frustum planes of a view-projection matrix (pointing inwards, normalised).
std::array<Plane, 6> frustumPlanes(const Mat4& vp) {
    std::array<Plane, 6> out;
    auto row = [&](int r) { return std::array<float, 4>{vp.at(r, 0), vp.at(r, 1), vp.at(r, 2), vp.at(r, 3)}; };
    auto r3 = row(3);
    for (int i = 0; i < 6; ++i) {
        // Row 3 plus or minus row 0, 1 or 2 gives the planes in the order left, right, bottom,
        // top, near, far. A point is inside the left plane when its clip w + x is at least 0, and
        // that is this sum dotted with the point.
        auto r = row(i / 2);
        float s = (i % 2 == 0) ? 1.0f : -1.0f;
        Vec3 n{r3[0] + s * r[0], r3[1] + s * r[1], r3[2] + s * r[2]};
        float d = r3[3] + s * r[3];
        // Dividing by the normal's length makes the plane equation give real distances, which
        // sphereInside compares with a radius.
        float len = n.length();
        out[size_t(i)] = {n / len, d / len};
    }
    return out;
}

// A sphere is dropped only when it lies wholly behind one plane, so one near a corner of the
// frustum may pass although nothing of it shows. With radius 2, a centre 1 behind a plane stays
// and one 3 behind goes.
bool sphereInside(const std::array<Plane, 6>& planes, Vec3 c, float r) {
    for (const Plane& p : planes)
        if (dot(p.n, c) + p.d < -r) return false;
    return true;
}

// The camera's view matrix. Screen right is the transform's right axis and the camera looks along its
// forward axis (+z), as scene files expect; the GL view space looks down -z.
Mat4 viewMatrix(Vec3 eye, Quat rot) {
    Vec3 r = rot.right(), u = rot.up(), f = rot.forward();
    Mat4 v;
    v.at(0, 0) = r.x; v.at(0, 1) = r.y; v.at(0, 2) = r.z; v.at(0, 3) = -dot(r, eye);
    v.at(1, 0) = u.x; v.at(1, 1) = u.y; v.at(1, 2) = u.z; v.at(1, 3) = -dot(u, eye);
    // The third row is negated so that what lies ahead gets a negative z. This mirrors space,
    // which is why the camera passes take clockwise triangles as front faces. The bottom row is
    // left as Mat4 starts it.
    v.at(2, 0) = -f.x; v.at(2, 1) = -f.y; v.at(2, 2) = -f.z; v.at(2, 3) = dot(f, eye);
    return v;
}

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
    uintptr_t offset = 0;  // into ibo, bytes (the faced variants share one index buffer)
};

// The variant of a box or slab under the 3x4 matrix `m` whose faces are those on the camera's side:
// bit k set when the camera is on the + side of axis k in the box's own space (planes at +-0.5). Any
// affine map keeps which side of a plane a point is on, so this is exact for sheared and scaled boxes.
uint8_t faceVariant(const float* m, Vec3 eye) {
    const Vec3 c0{m[0], m[4], m[8]}, c1{m[1], m[5], m[9]}, c2{m[2], m[6], m[10]};
    const Vec3 d = eye - Vec3{m[3], m[7], m[11]};
    // Local eye = inverse(c0 c1 c2) * d, by Cramer's rule; only the signs matter.
    const float det = dot(c0, cross(c1, c2));
    const float x = dot(d, cross(c1, c2)), y = dot(c0, cross(d, c2)), z = dot(c0, cross(c1, d));
    const float s = det < 0 ? -1.0f : 1.0f;
    return uint8_t((x * s > 0 ? 1 : 0) | (y * s > 0 ? 2 : 0) | (z * s > 0 ? 4 : 0));
}

// Uniform locations of one program, looked up once after it is built. GL gives -1 for a uniform
// the program lacks and ignores writes to it.
struct MaterialUniforms {
    GLint color = -1, second = -1, tex = -1, surface = -1, pattern = -1, boxMap = -1;
    void find(const GlProgram& p) {
        boxMap = p.uniform("uBoxMap");
        color = p.uniform("uColor");
        second = p.uniform("uSecond");
        tex = p.uniform("uTex");
        surface = p.uniform("uSurface");
        pattern = p.uniform("uPattern");
    }
    // Writes to the program in use, so the one these locations came from must be current.
    void apply(const Material& m) const {
        glUniform4f(color, m.color.r, m.color.g, m.color.b, m.color.a);
        glUniform4f(second, m.secondColor.r, m.secondColor.g, m.secondColor.b, m.secondColor.a);
        glUniform4f(tex, m.textureScale.x, m.textureScale.y, m.textureOffset.x, m.textureOffset.y);
        // Four scalars share one vec4. The last has no field in Material: it is 1 when the named
        // float "_WorldSpace" exceeds 0.5, and a missing one reads 0 and so stays off.
        glUniform4f(surface, m.shininess, m.emission, m.unlit ? 1.0f : 0.0f, m.getFloat("_WorldSpace") > 0.5f ? 1.0f : 0.0f);
        glUniform1i(pattern, int(m.pattern));
    }
};

// Tileable value noise, 32 smooth cells across 256 texels plus a finer octave: patterns and clouds
// read it once instead of hashing per pixel, which software rasterisers pay dearly for.
std::vector<uint8_t> makeNoise() {
    const int N = 256;
    // The fixed seed makes the texture the same on every start. The fine lattice continues the
    // sequence where the coarse one ended.
    uint32_t state = 0x9e3779b9u;
    auto lattice = [&](int cells) {
        std::vector<float> v(size_t(cells) * size_t(cells));
        for (float& x : v) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            x = float(state & 0xffff) / 65535.0f;
        }
        return v;
    };
    // Smooth value noise of `cells` cells across the texture, wrapping at its edges.
    auto sample = [&](const std::vector<float>& l, int cells, int x, int y) {
        // The texel's centre in lattice units: with 32 cells, x = 255 gives 31.94, between points
        // 31 and 32, and the modulo in at() turns 32 into 0, which joins the edges.
        float px = (float(x) + 0.5f) * float(cells) / N, py = (float(y) + 0.5f) * float(cells) / N;
        int ix = int(px), iy = int(py);
        float fx = px - float(ix), fy = py - float(iy);
        // Smoothstep flattens the slope at the lattice points, so cell borders do not show as
        // creases.
        fx = fx * fx * (3 - 2 * fx);
        fy = fy * fy * (3 - 2 * fy);
        auto at = [&](int i, int j) { return l[size_t((j % cells) * cells + (i % cells))]; };
        return lerp(lerp(at(ix, iy), at(ix + 1, iy), fx), lerp(at(ix, iy + 1), at(ix + 1, iy + 1), fx), fy);
    };
    auto coarse = lattice(32), fine = lattice(128);
    std::vector<uint8_t> out(size_t(N) * N);
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            // The weights add up to 1, so v stays within 0 to 1 and fits a byte after scaling.
            float v = 0.7f * sample(coarse, 32, x, y) + 0.3f * sample(fine, 128, x, y);
            out[size_t(y) * N + size_t(x)] = uint8_t(std::lround(v * 255));
        }
    return out;
}

// The next mip level of a square single-channel image: each texel the rounded mean of four.
std::vector<uint8_t> halve(const std::vector<uint8_t>& src, int size) {
    const int half = size / 2;
    std::vector<uint8_t> out(size_t(half) * size_t(half));
    for (int y = 0; y < half; ++y)
        for (int x = 0; x < half; ++x) {
            auto at = [&](int i, int j) { return int(src[size_t(j) * size_t(size) + size_t(i)]); };
            int sum = at(2 * x, 2 * y) + at(2 * x + 1, 2 * y) + at(2 * x, 2 * y + 1) + at(2 * x + 1, 2 * y + 1);
            // Adding 2 before dividing rounds to nearest: 10, 11, 11 and 11 add up to 43 and give
            // 11, where plain division gives 10. Without it the levels would drift darker.
            out[size_t(y) * size_t(half) + size_t(x)] = uint8_t((sum + 2) / 4);
        }
    return out;
}

// Stands in while the engine holds no sky material; render() reads it through a const pointer.
Material defaultSky() {
    Material m;
    m.name = "default sky";
    m.isSky = true;
    m.skyTop = {0.16f, 0.42f, 0.9f, 1};
    m.skyHorizon = {0.7f, 0.85f, 1.0f, 1};
    m.skyBottom = {0.5f, 0.58f, 0.66f, 1};
    m.floats["_Clouds"] = 0.5f;
    return m;
}

}  // namespace

// 2. GPU state ----------------------------------------------------------------------------------------

// Buffers written once per frame. Three sets in turn, so a frame never rewrites a buffer the GPU may
// still read for the previous one (software rasterisers would stop and wait).
struct FrameBuffers {
    // One buffer each for the uniform blocks of the cameras, their mesh instances, the shadow
    // casters and the particles.
    GLuint ubo = 0, instances = 0, shadowInstances = 0, particles = 0;
};

enum class Program { Mesh, Water, Shadow, Sky, Particle, Upscale, MeshLights };
constexpr int kProgramCount = int(Program::MeshLights) + 1;
constexpr GLint kSceneUnit = 3;  // the texture unit of the scene drawn at a lower render scale

struct ProgramSource {
    const char *label, *vertex, *fragment, *defines;
};
const ProgramSource kProgramSources[kProgramCount] = {
    {"mesh", shaders::kMeshVertex, shaders::kMeshFragment, ""},
    {"water", shaders::kMeshVertex, shaders::kMeshFragment, "#define WATER 1\n"},
    {"shadow", shaders::kShadowVertex, shaders::kShadowFragment, ""},
    {"sky", shaders::kSkyVertex, shaders::kSkyFragment, ""},
    {"particle", shaders::kParticleVertex, shaders::kParticleFragment, ""},
    {"upscale", shaders::kUpscaleVertex, shaders::kUpscaleFragment, ""},
    // The mesh program with the small coloured lights, for frames that have any.
    {"mesh lights", shaders::kMeshVertex, shaders::kMeshFragment, "#define POINT_LIGHTS 1\n"},
};

struct Renderer::Gpu {
    explicit Gpu(const std::string& cacheFolder) : cache(cacheFolder) {}

    GpuMesh meshes[kAllMeshes];
    struct ProgramSlot {
        GlProgram program;
        // built means tried and ok means usable; built without ok marks a program that failed.
        bool built = false, ok = false;
    };
    ProgramSlot programs[kProgramCount];
    ProgramCache cache;
    std::string failure;  // the first program that could not be built
    MaterialUniforms meshU, waterU, meshLightsU;
    GLint upscalePart = -1;
    // The scene at a render scale under 1: drawn here, then filtered up to the drawable.
    GLuint sceneFbo = 0, sceneColor = 0, sceneDepth = 0;
    int sceneW = 0, sceneH = 0;
    GLint shadowLvp = -1, skyInvVp = -1, skyTop = -1, skyHorizon = -1, skyBottom = -1, skyParams = -1;
    FrameBuffers ring[3];
    int ringIndex = 0;
    GLint uboAlign = 256;
    GLuint shadowFbo = 0, shadowTex = 0, noiseTex = 0;
    int shadowSize = kShadowSize;
    GLuint emptyVao = 0;
    GLuint facedIbo = 0;  // the faced variants' indices, box and slab alike
    GLuint facedVao[2] = {0, 0};  // box, slab
    GLuint particleVao = 0, particleQuad = 0;
    FrameOverlay overlay;
    bool overlayReady = false;  // built when first shown
    Material fallbackSky = defaultSky();
    int drawCalls = 0;
    long vertices = 0;
    long framesDrawn = 0;
    size_t staticBytes = 0;          // meshes and the noise texture
    size_t ringBytes[3][4] = {};     // what each buffer of the ring holds now
    // Bytes of the GL objects the renderer owns now, and of the drawable it draws to (two colour
    // buffers and a depth-stencil buffer of 32 bits a pixel each).
    size_t objectBytes(int W, int H) const {
        size_t n = staticBytes + size_t(shadowSize) * size_t(shadowSize) * 4 + size_t(sceneW) * size_t(sceneH) * 8;
        for (const auto& slot : ringBytes)
            for (size_t b : slot) n += b;
        return n + size_t(W) * size_t(H) * 12;
    }
    bool lean = false;  // this frame builds only the programs it cannot draw without (programs ahead)
    int builtAtStart = 0;

    // Per-frame scratch, kept so a frame allocates nothing once the scene has been seen.
    const std::vector<DrawItem>* drawItems = nullptr;  // this frame's, from the draw list
    std::vector<ParticleSet> particleSets;
    std::vector<float> shadowData, mainData;
    std::vector<ParticleInstance> particleData;
    std::vector<uint8_t> uboData;
    std::vector<uint32_t> shadowList;
    std::vector<uint8_t> shadowMesh;
    std::vector<float> dist;    // per draw item: distance from the camera of the pass being prepared
    std::vector<uint8_t> lod;   // per draw item: its mesh for that camera
    struct Run {
        float nearest;
        uint32_t first, end;
    };
    std::vector<Run> runs;        // a pass's opaque draws, to order them front to back
    std::vector<uint32_t> order;  // the opaque list in that order
    struct ParticleSpan {
        size_t first, count;
        bool additive;
    };
    // What one camera will draw, filled in the first half of render() and read in the second. The
    // mesh lists run parallel to the index lists, and the two First values tell where their
    // instances start in mainData.
    struct CameraPass {
        Camera* cam = nullptr;
        Mat4 vp;
        std::vector<uint32_t> opaque, blended;
        std::vector<uint8_t> opaqueMesh, blendedMesh;
        size_t opaqueFirst = 0, blendedFirst = 0;
        std::vector<ParticleSpan> particles;
    };
    std::vector<CameraPass> passes;  // the first passCount are this frame's
    std::vector<Camera*> cameras;
    std::vector<PointLight*> pointLights;

    ~Gpu() {
        for (int s = 0; s < kMeshCount; ++s) glDeleteVertexArrays(1, &meshes[s].vao);
        glDeleteVertexArrays(2, facedVao);
        for (int s = 0; s < kMeshCount; ++s) glDeleteBuffers(1, &meshes[s].vbo);
        for (int s = 0; s < kMeshCount; ++s) glDeleteBuffers(1, &meshes[s].ibo);
        glDeleteBuffers(1, &facedIbo);
        for (auto& r : ring) {
            GLuint bufs[] = {r.ubo, r.instances, r.shadowInstances, r.particles};
            glDeleteBuffers(4, bufs);
        }
        glDeleteBuffers(1, &particleQuad);
        GLuint vaos[] = {emptyVao, particleVao};
        glDeleteVertexArrays(2, vaos);
        glDeleteFramebuffers(1, &shadowFbo);
        glDeleteTextures(1, &shadowTex);
        glDeleteTextures(1, &noiseTex);
        dropSceneTarget();
    }

    void dropSceneTarget() {
        glDeleteFramebuffers(1, &sceneFbo);
        glDeleteTextures(1, &sceneColor);
        glDeleteRenderbuffers(1, &sceneDepth);
        sceneFbo = sceneColor = sceneDepth = 0;
        sceneW = sceneH = 0;
    }
    // The framebuffer the scene is drawn into at w x h; false (the scene then draws at full size) when
    // the driver refuses it.
    bool sceneTarget(int w, int h) {
        if (sceneFbo && sceneW == w && sceneH == h) return true;
        dropSceneTarget();
        glGenTextures(1, &sceneColor);
        glBindTexture(GL_TEXTURE_2D, sceneColor);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glGenRenderbuffers(1, &sceneDepth);
        glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glGenFramebuffers(1, &sceneFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneColor, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth);
        const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (!ok) {
            dropSceneTarget();
            return false;
        }
        sceneW = w;
        sceneH = h;
        return true;
    }

    // The scene's programs, each built (or loaded from the cache) when a pass first needs it: a frame
    // without water, particles or shadows compiles none of theirs. Null after a failure, which is
    // kept in `failure` (the renderer then stops).
    // Whether `which` is built, or likely quick to build (its file is in the cache).
    bool ready(Program which) const {
        return programs[int(which)].built || cache.holds(kProgramSources[int(which)].label);
    }
    // Builds the next program not built yet, those of every frame's passes first; false when all are.
    bool buildNext() {
        for (Program p : {Program::Mesh, Program::Shadow, Program::Sky, Program::Upscale, Program::Water, Program::Particle,
                          Program::MeshLights})
            if (!programs[int(p)].built) {
                program(p);
                return true;
            }
        return false;
    }
    int programsBuilt() const { return cache.compiled() + cache.loadedFromFiles(); }
    bool allBuilt() const {
        for (const ProgramSlot& p : programs)
            if (!p.built) return false;
        return true;
    }

    GlProgram* program(Program which) {
        ProgramSlot& slot = programs[int(which)];
        if (slot.built) return slot.ok ? &slot.program : nullptr;
        slot.built = true;
        const ProgramSource& src = kProgramSources[int(which)];
        std::string err;
        if (!cache.build(slot.program, src.label, src.vertex, src.fragment, src.defines, err)) {
            if (failure.empty()) failure = err;
            return nullptr;
        }
        slot.ok = true;
        GlProgram& p = slot.program;
        if (which != Program::Shadow && which != Program::Upscale) p.bindBlock("Frame", kFrameBinding);
        if (which == Program::Mesh || which == Program::MeshLights || which == Program::Water || which == Program::Sky) {
            p.use();
            glUniform1i(p.uniform("uShadowMap"), 1);
            glUniform1i(p.uniform("uNoise"), 2);
        }
        if (which == Program::Mesh) meshU.find(p);
        if (which == Program::MeshLights) meshLightsU.find(p);
        if (which == Program::Water) waterU.find(p);
        if (which == Program::Shadow) shadowLvp = p.uniform("uLightViewProj");
        if (which == Program::Upscale) {
            p.use();
            glUniform1i(p.uniform("uScene"), kSceneUnit);
            upscalePart = p.uniform("uPart");
        }
        if (which == Program::Sky) {
            skyInvVp = p.uniform("uInvViewProj");
            skyTop = p.uniform("uTop");
            skyHorizon = p.uniform("uHorizon");
            skyBottom = p.uniform("uBottom");
            skyParams = p.uniform("uSky");
        }
        return &p;
    }

    bool init(std::string& err) {
        std::vector<uint8_t> noise = makeNoise();
        glGenTextures(1, &noiseTex);
        glBindTexture(GL_TEXTURE_2D, noiseTex);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // Mip levels averaged here: the driver's glGenerateMipmap compiles a blit program on the first
        // start, which cost software GL about 100 ms.
        int size = 256;
        for (int level = 0;; ++level) {
            glTexImage2D(GL_TEXTURE_2D, level, GL_R8, size, size, 0, GL_RED, GL_UNSIGNED_BYTE, noise.data());
            staticBytes += size_t(size) * size_t(size);
            if (size == 1) break;
            noise = halve(noise, size);
            size /= 2;
        }
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);

        glGetIntegerv(GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT, &uboAlign);
        uboAlign = std::max(uboAlign, 16);
        for (auto& r : ring) {
            GLuint bufs[4];
            glGenBuffers(4, bufs);
            r = {bufs[0], bufs[1], bufs[2], bufs[3]};
        }

        for (int s = 0; s < kMeshCount; ++s) {
            MeshData d = buildPrimitive(MeshShape(s % kShapeCount), s >= kShapeCount);
            GpuMesh& g = meshes[s];
            glGenVertexArrays(1, &g.vao);
            glGenBuffers(1, &g.vbo);
            glGenBuffers(1, &g.ibo);
            glBindVertexArray(g.vao);
            glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(d.vertices.size() * sizeof(MeshVertex)), d.vertices.data(), GL_STATIC_DRAW);
            staticBytes += d.vertices.size() * sizeof(MeshVertex) + d.indices.size() * 2;
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), (void*)offsetof(MeshVertex, position));
            glEnableVertexAttribArray(1);
            glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), (void*)offsetof(MeshVertex, normal));
            glEnableVertexAttribArray(2);
            glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), (void*)offsetof(MeshVertex, uv));
            for (GLuint a = 3; a <= 5; ++a) {
                glEnableVertexAttribArray(a);
                glVertexAttribDivisor(a, 1);
            }
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(d.indices.size() * 2), d.indices.data(), GL_STATIC_DRAW);
            g.count = GLsizei(d.indices.size());
        }
        // The faced variants: box and slab lay out their faces alike (+z, -z, +x, -x, +y, -y, six indices
        // each), so one index buffer serves both, over each shape's own vertices.
        {
            const MeshData d = buildPrimitive(MeshShape::Box);
            std::vector<uint16_t> faced;
            for (int v = 0; v < kFaceVariants; ++v)
                for (int face : {(v & 1) ? 2 : 3, (v & 2) ? 4 : 5, (v & 4) ? 0 : 1})
                    faced.insert(faced.end(), d.indices.begin() + face * 6, d.indices.begin() + face * 6 + 6);
            glGenBuffers(1, &facedIbo);
            for (int shape = 0; shape < 2; ++shape) {
                const GpuMesh& full = meshes[int(shape == 0 ? MeshShape::Box : MeshShape::Slab)];
                GLuint vao = 0;
                glGenVertexArrays(1, &vao);
                glBindVertexArray(vao);
                glBindBuffer(GL_ARRAY_BUFFER, full.vbo);
                glEnableVertexAttribArray(0);
                glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), (void*)offsetof(MeshVertex, position));
                glEnableVertexAttribArray(1);
                glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), (void*)offsetof(MeshVertex, normal));
                glEnableVertexAttribArray(2);
                glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), (void*)offsetof(MeshVertex, uv));
                for (GLuint a = 3; a <= 5; ++a) {
                    glEnableVertexAttribArray(a);
                    glVertexAttribDivisor(a, 1);
                }
                glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, facedIbo);
                if (shape == 0)
                    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(faced.size() * 2), faced.data(), GL_STATIC_DRAW);
                staticBytes += shape == 0 ? faced.size() * 2 : 0;
                for (int v = 0; v < kFaceVariants; ++v) {
                    GpuMesh& g = meshes[(shape == 0 ? kFacedBox : kFacedSlab) + v];
                    g.vao = v == 0 ? vao : 0;  // the first owns the vertex array (deleted once)
                    g.count = 18;
                    g.offset = uintptr_t(v) * 18 * sizeof(uint16_t);
                }
                facedVao[shape] = vao;
            }
        }

        glGenVertexArrays(1, &emptyVao);
        glGenVertexArrays(1, &particleVao);
        glGenBuffers(1, &particleQuad);
        glBindVertexArray(particleVao);
        const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
        glBindBuffer(GL_ARRAY_BUFFER, particleQuad);
        glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribDivisor(1, 1);
        glEnableVertexAttribArray(2);
        glVertexAttribDivisor(2, 1);
        glBindVertexArray(0);

        glGenTextures(1, &shadowTex);
        glBindTexture(GL_TEXTURE_2D, shadowTex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowSize, shadowSize, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, &shadowFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
        GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (status != GL_FRAMEBUFFER_COMPLETE) {
            err = "the shadow map framebuffer is incomplete (status " + std::to_string(status) + ")";
            return false;
        }
        return true;
    }

    // Appends the instance data of `list` (indices into items) to `out`; returns the first instance.
    size_t append(std::vector<float>& out, std::span<const uint32_t> list) const {
        // Counted in instances, not floats: with 120 floats already in out, the new list starts at
        // instance 10. drawRuns() takes this number as its first.
        size_t first = out.size() / kInstanceFloats;
        out.resize(out.size() + list.size() * kInstanceFloats);
        float* dst = out.data() + first * kInstanceFloats;
        // Instances are copied in list order, so a list must be in its final order before this
        // call.
        for (uint32_t i : list) {
            std::memcpy(dst, (*drawItems)[i].data, sizeof(float) * kInstanceFloats);
            dst += kInstanceFloats;
        }
        return first;
    }

    // Draws `list`, whose instances start at `first` in `buffer`, as instanced runs of equal mesh (and
    // material, when `mu` is given); `mesh[k]` is the mesh of list[k]. Equal keys must be adjacent.
    void drawRuns(GLuint buffer, size_t first, std::span<const uint32_t> list, std::span<const uint8_t> mesh,
                  const MaterialUniforms* mu) {
        size_t i = 0;
        const Material* bound = nullptr;
        while (i < list.size()) {
            const std::vector<DrawItem>& items = *drawItems;
            const DrawItem& head = items[list[i]];
            size_t j = i + 1;
            while (j < list.size() && mesh[j] == mesh[i] && (!mu || items[list[j]].material == head.material)) ++j;
            const GpuMesh& g = meshes[mesh[i]];
            glBindVertexArray(mesh[i] >= kMeshCount ? facedVao[mesh[i] >= kFacedSlab ? 1 : 0] : g.vao);
            glBindBuffer(GL_ARRAY_BUFFER, buffer);
            auto base = uintptr_t(first + i) * kInstanceStride;
            for (GLuint k = 0; k < 3; ++k)
                glVertexAttribPointer(3 + k, 4, GL_FLOAT, GL_FALSE, kInstanceStride, (void*)(base + k * 16));
            if (mu && head.material != bound) {
                mu->apply(*head.material);
                bound = head.material;
            }
            if (mu) {
                bool box = head.shape == MeshShape::Box || head.shape == MeshShape::Wedge || head.shape == MeshShape::Plane ||
                           head.shape == MeshShape::Water || head.shape == MeshShape::Slab;
                glUniform1i(mu->boxMap, box ? 1 : 0);
            }
            glDrawElementsInstanced(GL_TRIANGLES, g.count, GL_UNSIGNED_SHORT, (void*)g.offset, GLsizei(j - i));
            ++drawCalls;
            vertices += long(g.count) * long(j - i);
            i = j;
        }
    }
};

// 3. Module hooks -------------------------------------------------------------------------------------

Renderer::Renderer(RenderSurface& surface) : surface_(surface) {}

Renderer::~Renderer() {
#ifdef SKY_RENDER_PARTICLES
    for (ParticleSystem* ps : particleSystems_) ps->forget(*this);
#endif
    // ~Gpu deletes GL names, which needs this surface's context current. A renderer without a Gpu
    // leaves the surface alone.
    if (gpu_) {
        surface_.makeCurrent();
        gpu_.reset();
    }
}

#ifdef SKY_RENDER_PARTICLES
void Renderer::particleSystemAdded(ParticleSystem& system) { particleSystems_.push_back(&system); }

void Renderer::particleSystemRemoved(ParticleSystem& system) {
    // A system that is not in the list is ignored. Erasing keeps the order of the others, in which
    // render() gathers their particles.
    auto it = std::find(particleSystems_.begin(), particleSystems_.end(), &system);
    if (it != particleSystems_.end()) particleSystems_.erase(it);
}
#endif

// One walk over the active and persistent scenes that registers components already enabled, so
// render() can work from the draw list afterwards. It has to run before the first refresh, or
// those components would be absent from the first frame.
void Renderer::adoptExisting() {
    adopted_ = true;
    std::function<void(SceneObject&)> visit = [&](SceneObject& o) {
        // An inactive object hides its whole subtree, so the walk turns back here.
        if (!o.activeSelf()) return;
        for (auto& cp : o.components()) {
            Component* c = cp.get();
            // A component waiting to be destroyed is left out, so that no pointer to it enters the
            // list.
            if (!c->enabledInWorld() || c->destroyPending()) continue;
            if (auto* d = dynamic_cast<DrawListed*>(c)) drawList_.add(*d);
#ifdef SKY_RENDER_PARTICLES
            else if (auto* ps = dynamic_cast<ParticleSystem*>(c)) ps->watchBy(*this);
#endif
        }
        for (auto& ch : o.children()) visit(*ch);
    };
    for (Scene* s : {engine().scenes().active(), &engine().scenes().persistent()})
        if (s)
            for (auto& r : s->roots()) visit(*r);
}

void Renderer::beginFrame() {
    if (Engine::current() && engine().input().keyDown("F3")) overlay_ = !overlay_;
    // Frames per second from the wall clock: the game's dt is whatever the caller steps by (always
    // 1/60 under the scenario runner), not how fast frames really come.
    auto now = std::chrono::steady_clock::now();
    if (lastFrameStart_ != std::chrono::steady_clock::time_point{}) {
        double seconds = std::chrono::duration<double>(now - lastFrameStart_).count();
        adaptScale(seconds);
        if (seconds > 0) {
            float fps = float(1.0 / seconds);
            smoothedFps_ = smoothedFps_ <= 0 ? fps : smoothedFps_ * 0.9f + fps * 0.1f;
        }
    }
    lastFrameStart_ = now;
}

void Renderer::setRenderScale(float scale) { renderScale_ = std::clamp(scale, 0.5f, 1.0f); }

void Renderer::adaptScale(double frameSeconds) {
    // Steps of 1/8 between 1 and 0.5: down after half a second of frames under 50 a second; up when
    // two seconds of frames say the next step up would still keep 56 a second, reckoning the whole
    // frame grows with the pixels (it does not quite, so the estimate errs on the slow side and the
    // picture does not pump between two sizes). The first second of a scene (its load, first compiles)
    // and frames over half a second say nothing of the GPU.
    if (!adaptiveScale_ || frameSeconds <= 0 || frameSeconds > 0.5) return;
    const float dt = float(frameSeconds);
    if (settleSeconds_ > 0) {
        settleSeconds_ -= dt;
        return;
    }
    constexpr float kStep = 0.125f;
    const float up = std::min(1.0f, renderScale_ + kStep);
    const double grown = frameSeconds * double(up * up) / double(renderScale_ * renderScale_);
    if (frameSeconds > 1.0 / 50) {
        slowFrames_ += dt;
        fastFrames_ = 0;
    } else if (up > renderScale_ && grown < 1.0 / 56) {
        fastFrames_ += dt;
        slowFrames_ = 0;
    } else {
        slowFrames_ = fastFrames_ = 0;
    }
    if (slowFrames_ > 0.5f && renderScale_ > 0.5f) {
        renderScale_ = std::max(0.5f, renderScale_ - kStep);
        slowFrames_ = 0;
    } else if (fastFrames_ > 2.0f) {
        renderScale_ = up;
        fastFrames_ = 0;
    }
}

void Renderer::sceneActivated(Scene& scene) {
    settleSeconds_ = 1.0f;
    slowFrames_ = fastFrames_ = 0;
    // A SkyBox kept across loads woke only once: the new scene without its own sky gets it back.
    if (SkySettings::skyMaterial()) return;
    std::function<SkyBox*(SceneObject&)> find = [&](SceneObject& o) -> SkyBox* {
        if (!o.activeSelf()) return nullptr;
        if (auto* sb = o.getComponent<SkyBox>(); sb && sb->enabled() && sb->material) return sb;
        for (auto& ch : o.children())
            if (auto* sb = find(*ch)) return sb;
        return nullptr;
    };
    for (Scene* s : {&scene, &engine().scenes().persistent()})
        for (auto& r : s->roots())
            if (SkyBox* sb = find(*r)) {
                SkySettings::skyMaterial() = sb->material;
                return;
            }
}

// Clears the sky only when the scene going is the active one; unloading another scene leaves it in
// place.
void Renderer::sceneUnloading(Scene& scene) {
    // The sky belongs to the scene that set it; the next scene's SkyBox (or the default) takes over.
    if (engine().scenes().active() == &scene) SkySettings::skyMaterial().reset();
}

// 4. The frame ----------------------------------------------------------------------------------------

namespace {

// The frame's cameras, lights and particles, from the draw list and the enabled particle systems.
struct SceneGather {
    std::vector<Camera*>& cameras;  // the renderer's scratch, emptied here
    std::vector<PointLight*>& pointLights;
    std::vector<ParticleSet>* particles = nullptr;
    Light* light = nullptr;
    Environment* env = nullptr;

    // Cameras and point lights that pass onScreen are all collected. Of the lights and
    // environments the first to pass wins, in draw list order, and the pointer stays null when
    // there is none.
    void take(const DrawList& dl, const Scene* active, const Scene* persistent) {
        cameras.clear();
        pointLights.clear();
        for (Camera* c : dl.cameras())
            if (DrawList::onScreen(*c, active, persistent)) cameras.push_back(c);
        for (Light* l : dl.lights())
            if (DrawList::onScreen(*l, active, persistent)) { light = l; break; }
        for (PointLight* p : dl.pointLights())
            if (DrawList::onScreen(*p, active, persistent)) pointLights.push_back(p);
        for (Environment* e : dl.environments())
            if (DrawList::onScreen(*e, active, persistent)) { env = e; break; }
    }

#ifdef SKY_RENDER_PARTICLES
    void addParticles(SceneObject& o, const ParticleSystem& ps) {
        const auto& parts = ps.particles();
        if (parts.empty()) return;
        auto* pr = o.getComponent<ParticleRenderer>();
        // Without an enabled ParticleRenderer on the object, its particles are alpha blended.
        bool additive = pr && pr->enabled() && pr->additive;
        ParticleSet* set = nullptr;
        // At most two sets exist, one for each blend mode, so any number of systems ends in no
        // more than two draws a camera.
        for (auto& s : *particles)
            if (s.additive == additive) set = &s;
        if (!set) { particles->push_back({{}, additive}); set = &particles->back(); }
        // Local particles are moved to world space here, once for all cameras. Their size is
        // passed on as it is, whatever the object's scale.
        Mat4 w = ps.worldSpace ? Mat4{} : o.transform().localToWorld();
        for (const Particle& p : parts) {
            Vec3 pos = ps.worldSpace ? p.position : w.transformPoint(p.position);
            set->items.push_back({{pos.x, pos.y, pos.z, p.size}, {p.color.r, p.color.g, p.color.b, p.color.a}});
        }
    }
#endif
};

}  // namespace

namespace {
// CPU time of the calling thread alone, so waiting and the work of other threads are not in it. 2
// s and 500000000 ns make 2500.
double threadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) * 1e-6;
}
}  // namespace

// What one render() works out phase by phase and hands on to the next.
struct Renderer::Frame {
    Frame(Gpu& gpu, std::chrono::steady_clock::time_point start, double cpuStart, int width, int height)
        : g(gpu), t0(start), cpu0(cpuStart), W(width), H(height), sg{gpu.cameras, gpu.pointLights, &gpu.particleSets} {}

    Gpu& g;
    const std::chrono::steady_clock::time_point t0;
    const double cpu0;
    const int W, H;
    int SW = 0, SH = 0;   // the scene's size: the drawable's times the render scale
    GLuint target = 0;    // where the scene is drawn: 0, or the lower-scale framebuffer
    RenderStats st;
    const std::vector<DrawItem>* items = nullptr;
    SceneGather sg;
    // Light, ambient, fog, sky.
    const Material* sky = nullptr;
    Vec3 lightDir = Vec3{-0.45f, -0.78f, 0.42f}.normalized();
    Color lightColor{1.0f, 0.96f, 0.88f, 1};
    float intensity = 1.0f, shadowStrength = 0.6f, shadowDistance = 40.0f;
    bool shadows = true;
    Environment defaults;
    const Environment* env = &defaults;
    FrameBlock fb{};
    float time = 0;
    int pointLights = 0;  // small lights in the frame block
    FrameBuffers* buf = nullptr;
    // The shadow map, fitted around the first camera's view.
    bool shadowPass = false;
    Mat4 shadowMatrix, lightViewProj;
    // One pass per camera, in depth order; each its own frame block at i * uboStride.
    std::span<Gpu::CameraPass> passes;
    size_t uboStride = 0;
    double mark = 0;  // CPU time of the last spent() mark

    // CPU time since the last mark into `into`.
    void spent(double& into) {
        const double now = threadCpuMs();
        into += now - mark;
        mark = now;
    }
    // Without small lights in the frame, the mesh program without their loop: a software rasteriser
    // runs a loop's body at least once for every pixel even when it breaks at once. A quick first
    // frame that has not built the lights' program yet draws without them.
    Program meshProgram() const {
        if (pointLights == 0 || (g.lean && !g.ready(Program::MeshLights) && g.framesDrawn == 0)) return Program::Mesh;
        return Program::MeshLights;
    }
    bool use(Program which) {
        GlProgram* p = g.program(which);
        if (p) p->use();
        return p != nullptr;
    }
};

void Renderer::render() {
    auto t0 = std::chrono::steady_clock::now();
    const double cpu0 = threadCpuMs();
    surface_.makeCurrent();
    const int W = surface_.drawableWidth(), H = surface_.drawableHeight();
    if (W <= 0 || H <= 0) return;  // minimised
    if (!startGpu()) return;
    Frame f(*gpu_, t0, cpu0, W, H);
    gpu_->lean = programsAhead_ && !gpu_->allBuilt();
    gpu_->builtAtStart = gpu_->programsBuilt();
    f.SW = W;
    f.SH = H;
    if (renderScale_ < 0.999f) {
        const int sw = std::max(1, int(std::lround(float(W) * renderScale_))), sh = std::max(1, int(std::lround(float(H) * renderScale_)));
        if (gpu_->sceneTarget(sw, sh)) {
            f.SW = sw;
            f.SH = sh;
            f.target = gpu_->sceneFbo;
        }
    } else if (gpu_->sceneFbo) {
        gpu_->dropSceneTarget();
    }
    if (const int size = shadowSizeFor(f.SW, f.SH); size != gpu_->shadowSize) {
        gpu_->shadowSize = size;
        glBindTexture(GL_TEXTURE_2D, gpu_->shadowTex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    }
    // Prepare everything, so each buffer is written once per frame before any draw reads it.
    gather(f);
    lights(f);
    shadow(f);
    preparePasses(f);
    upload(f);
    draw(f);
    finish(f);
}

bool Renderer::startGpu() {
    if (!gpu_ && error_.empty()) {
        gpu_ = std::make_unique<Gpu>(programCacheFolder_);
        if (!gpu_->init(error_)) {
            logError("Renderer could not start: " + error_ + ". Check that the GL context is OpenGL ES 3.0 or newer.");
            gpu_.reset();
        }
    }
    if (!gpu_) return false;
    gpu_->drawCalls = 0;
    gpu_->vertices = 0;
    return true;
}

// Gather: the active scene and the objects kept across loads, from the draw list (no walk of the scene
// tree): draw items, cameras in depth order, the light, point lights, the environment, particles.
void Renderer::gather(Frame& f) {
    Gpu& g = f.g;
    if (!adopted_) adoptExisting();
    const Scene* active = engine().scenes().active();
    const Scene* persistent = &engine().scenes().persistent();
    f.items = &drawList_.refresh(active, persistent);
    g.drawItems = f.items;
    for (auto& s : g.particleSets) s.items.clear();
    SceneGather& sg = f.sg;
    sg.take(drawList_, active, persistent);
#ifdef SKY_RENDER_PARTICLES
    for (ParticleSystem* ps : particleSystems_)
        if (DrawList::onScreen(*ps, active, persistent)) sg.addParticles(ps->object(), *ps);
#endif
    // By depth, equal depths in the order they were enabled (an insertion sort: a frame has a camera or two,
    // and std::stable_sort would ask for a buffer every frame).
    for (size_t i = 1; i < sg.cameras.size(); ++i)
        for (size_t j = i; j > 0 && sg.cameras[j]->depth < sg.cameras[j - 1]->depth; --j) std::swap(sg.cameras[j], sg.cameras[j - 1]);
}

// Lights: the directional light, ambient, fog and sky into the frame block, and the point lights nearest
// the first camera.
void Renderer::lights(Frame& f) {
    Gpu& g = f.g;
    SceneGather& sg = f.sg;
    f.sky = SkySettings::skyMaterial() ? SkySettings::skyMaterial().get() : &g.fallbackSky;
    const Material* sky = f.sky;
    if (sg.light) {
        f.lightDir = sg.light->transform().forward().normalized();
        f.lightColor = sg.light->color;
        f.intensity = sg.light->intensity;
        f.shadows = sg.light->shadows;
        f.shadowStrength = sg.light->shadowStrength;
        f.shadowDistance = std::max(5.0f, sg.light->shadowDistance);
    }
    if (sg.env) f.env = sg.env;
    const Environment& env = *f.env;
    Color fogColor = env.fogFromSky ? sky->skyHorizon : env.fogColor;

    FrameBlock& fb = f.fb;
    put4(fb.lightDir, f.lightDir, 0);
    put4(fb.lightColor, f.lightColor, f.intensity, 1);
    put4(fb.skyAmbient, lerp(sky->skyHorizon, sky->skyTop, 0.4f), env.ambientIntensity, 1);
    put4(fb.groundAmbient, lerp(sky->skyBottom, Color{0.55f, 0.5f, 0.42f, 1}, 0.5f), env.ambientIntensity * 0.75f, 1);
    put4(fb.fogColor, fogColor, 1, env.fog ? 1.0f : 0.0f);
    fb.fogParams[0] = env.fogStart;
    fb.fogParams[1] = env.fogEnd;
    fb.fogParams[2] = 0.5f / float(g.shadowSize);
    f.time = float(engine().time().time);
    f.buf = &g.ring[size_t(g.ringIndex)];
    g.ringIndex = (g.ringIndex + 1) % 3;

    // The point lights nearest the first camera.
    if (!sg.cameras.empty() && !sg.pointLights.empty()) {
        const Vec3 eye = sg.cameras.front()->transform().position();
        auto& pls = sg.pointLights;
        std::sort(pls.begin(), pls.end(), [&](PointLight* a, PointLight* b) {
            return (a->transform().position() - eye).lengthSq() < (b->transform().position() - eye).lengthSq();
        });
        // Packed from the first slot, lights that reach nowhere or add nothing (a car's neon before one
        // is fitted is black) left out: the shader stops at the first empty slot, and every light in use
        // costs its loop for every pixel of every mesh on a software rasteriser.
        size_t used = 0;
        for (size_t i = 0; i < pls.size() && used < size_t(kMaxPointLights); ++i) {
            const PointLight& pl = *pls[i];
            const float bright = std::max(pl.color.r, std::max(pl.color.g, pl.color.b)) * pl.intensity;
            if (pl.range <= 0 || bright * 255.0f < 0.5f) continue;
            put4(fb.pointPos[used], pls[i]->transform().position(), pls[i]->range);
            put4(fb.pointColor[used], pls[i]->color, pls[i]->intensity, 1);
            ++used;
        }
        f.pointLights = int(used);
    }
}

// Shadow: the light's view fitted around the first camera's, and the casters inside it with their
// instance data.
void Renderer::shadow(Frame& f) {
    Gpu& g = f.g;
    const std::vector<DrawItem>& items = *f.items;
    const Vec3 lightDir = f.lightDir;
    std::vector<uint32_t>& shadowList = g.shadowList;
    std::vector<uint8_t>& shadowMesh = g.shadowMesh;
    shadowList.clear();
    shadowMesh.clear();
    f.shadowPass = f.shadows && !f.sg.cameras.empty() && f.shadowStrength > 0 && (!g.lean || g.ready(Program::Shadow));
    if (f.shadowPass) {
        Camera* main = f.sg.cameras.front();
        Vec3 camPos = main->transform().position();
        Vec3 focus = camPos + main->transform().forward() * (f.shadowDistance * 0.6f);
        const float R = f.shadowDistance;
        Vec3 up = std::fabs(lightDir.y) > 0.99f ? Vec3{0, 0, 1} : Vec3{0, 1, 0};
        Mat4 lv = Mat4::lookAt({0, 0, 0}, lightDir, up);
        Vec3 c = lv.transformPoint(focus);
        float texel = 2 * R / float(g.shadowSize);  // snap to texels so the shadows don't shimmer as the camera moves
        c.x = std::floor(c.x / texel) * texel;
        c.y = std::floor(c.y / texel) * texel;
        Mat4 lp = Mat4::ortho(c.x - R, c.x + R, c.y - R, c.y + R, -c.z - 4 * R, -c.z + 4 * R);
        f.lightViewProj = lp * lv;
        Mat4 bias;
        bias.at(0, 0) = bias.at(1, 1) = bias.at(2, 2) = 0.5f;
        bias.at(0, 3) = bias.at(1, 3) = bias.at(2, 3) = 0.5f;
        f.shadowMatrix = bias * f.lightViewProj;
        for (uint32_t i = 0; i < items.size(); ++i) {
            const DrawItem& it = items[i];
            if (!it.drawn || !it.castShadows) continue;
            Vec3 p = lv.transformPoint(it.center);
            if (std::fabs(p.x - c.x) > R + it.radius || std::fabs(p.y - c.y) > R + it.radius) continue;
            shadowList.push_back(i);
        }
        auto shadowKey = [&](uint32_t i) { return items[i].shape == MeshShape::Slab ? MeshShape::Box : items[i].shape; };
        std::sort(shadowList.begin(), shadowList.end(), [&](uint32_t a, uint32_t b) { return shadowKey(a) < shadowKey(b); });
        // Soft shadows hide facets: round casters use their low-detail meshes.
        // A slab's depth is a box's (only its normals differ): both are one draw.
        for (uint32_t i : shadowList)
            shadowMesh.push_back(items[i].shape == MeshShape::Slab ? uint8_t(MeshShape::Box) : meshIndex(items[i].shape, true));
        f.fb.lightDir[3] = f.shadowStrength;
    }
    std::memcpy(f.fb.shadowMatrix, f.shadowMatrix.m, sizeof(f.fb.shadowMatrix));
    g.shadowData.clear();
    g.append(g.shadowData, shadowList);
}

// Passes: per camera, its frame block, the meshes it sees (culled by frustum, layer distance and fog),
// sorted for instancing and blending with their instance data, and its particles.
void Renderer::preparePasses(Frame& f) {
    Gpu& g = f.g;
    const std::vector<DrawItem>& items = *f.items;
    SceneGather& sg = f.sg;
    const Environment& env = *f.env;
    FrameBlock& fb = f.fb;
    RenderStats& st = f.st;
    using CameraPass = Gpu::CameraPass;
    const size_t passCount = sg.cameras.size();
    if (g.passes.size() < passCount) g.passes.resize(passCount);
    f.passes = std::span<CameraPass>(g.passes.data(), passCount);
    g.dist.resize(items.size());
    g.lod.resize(items.size());
    std::vector<float>& dist = g.dist;
    std::vector<uint8_t>& lod = g.lod;
    g.mainData.clear();
    g.particleData.clear();
    const size_t uboStride = (sizeof(FrameBlock) + size_t(g.uboAlign) - 1) / size_t(g.uboAlign) * size_t(g.uboAlign);
    f.uboStride = uboStride;
    g.uboData.assign(std::max<size_t>(1, sg.cameras.size()) * uboStride, 0);
    for (size_t ci = 0; ci < sg.cameras.size(); ++ci) {
        Camera* cam = sg.cameras[ci];
        CameraPass& pass = f.passes[ci];
        pass.cam = cam;
        pass.opaque.clear();
        pass.blended.clear();
        pass.opaqueMesh.clear();
        pass.blendedMesh.clear();
        pass.particles.clear();
        Vec3 eye = cam->transform().position();
        Quat rot = cam->transform().rotation();
        Mat4 view = viewMatrix(eye, rot);
        float nearClip = std::max(0.01f, cam->nearClip), farClip = std::max(nearClip + 0.01f, cam->farClip);
        const float aspect = cam->fixedAspect > 0 ? cam->fixedAspect : float(f.W) / float(f.H);
        Mat4 proj = Mat4::perspective(cam->fieldOfView, aspect, nearClip, farClip);
        pass.vp = proj * view;
        auto planes = frustumPlanes(pass.vp);
        std::memcpy(fb.viewProj, pass.vp.m, sizeof(fb.viewProj));
        put4(fb.cameraPos, eye, f.time);
        put4(fb.camRight, rot.right(), 0);
        put4(fb.camUp, rot.up(), 0);
        std::memcpy(&g.uboData[ci * uboStride], &fb, sizeof(FrameBlock));

        // Beyond the end of the fog a mesh has the horizon's colour: it can't be seen, so skip it.
        const float fogLimit = env.fog && env.fogEnd > env.fogStart ? env.fogEnd * 1.05f : 1e30f;
        for (uint32_t i = 0; i < items.size(); ++i) {
            const DrawItem& it = items[i];
            if (!it.drawn) continue;
            dist[i] = distance(it.center, eye);
            float nearest = std::max(0.0f, dist[i] - it.radius);
            if (nearest > fogLimit || !cam->layerVisibleAt(it.layer, nearest) ||
                !sphereInside(planes, it.center, it.radius)) {
                ++st.culled;
                continue;
            }
            (it.blended ? pass.blended : pass.opaque).push_back(i);
        }
        st.instances += int(pass.opaque.size() + pass.blended.size());
        // Opaque: grouped by (shape, material) for instancing, near to far inside a group so hidden
        // pixels fail the depth test early; huge pieces (the ground) last, as they are mostly covered.
        // Round shapes that cover only a few pixels use their low-detail meshes.
        for (uint32_t i : pass.opaque) lod[i] = meshIndex(items[i].shape, items[i].radius < dist[i] * 0.04f);
        for (uint32_t i : pass.blended)
            lod[i] = items[i].shape == MeshShape::Water
                         ? uint8_t(int(MeshShape::Water) + (coarseWater(items[i], dist[i]) ? kShapeCount : 0))
                         : meshIndex(items[i].shape, items[i].radius < dist[i] * 0.04f);
        std::sort(pass.opaque.begin(), pass.opaque.end(), [&](uint32_t a, uint32_t b) {
            const DrawItem &x = items[a], &y = items[b];
            bool hx = x.radius > 150, hy = y.radius > 150;
            if (hx != hy) return hy;
            if (lod[a] != lod[b]) return lod[a] < lod[b];
            if (x.material != y.material) return std::less<const Material*>()(x.material, y.material);
            return dist[a] < dist[b];
        });
        // Far to near in bands of 4 m, and inside a band by mesh and material, so the glass and lights of
        // one car are a draw or two rather than one each.
        std::sort(pass.blended.begin(), pass.blended.end(), [&](uint32_t a, uint32_t b) {
            const float ba = std::floor(dist[a] * 0.25f), bb = std::floor(dist[b] * 0.25f);
            if (ba != bb) return ba > bb;
            if (lod[a] != lod[b]) return lod[a] < lod[b];
            if (items[a].material != items[b].material) return std::less<const Material*>()(items[a].material, items[b].material);
            return dist[a] > dist[b];
        });
        // Big groups of boxes and slabs (road, rails) draw only the faces on the camera's side.
        for (size_t a = 0; a < pass.opaque.size();) {
            const DrawItem& head = items[pass.opaque[a]];
            size_t b = a + 1;
            while (b < pass.opaque.size() && lod[pass.opaque[b]] == lod[pass.opaque[a]] && items[pass.opaque[b]].material == head.material) ++b;
            const bool boxy = head.shape == MeshShape::Box || head.shape == MeshShape::Slab;
            if (drawByFaces_ && boxy && b - a >= kFacedGroup && head.radius <= 150) {
                const int base = head.shape == MeshShape::Box ? kFacedBox : kFacedSlab;
                int seen[kFaceVariants] = {};
                for (size_t k = a; k < b; ++k) {
                    const uint32_t i = pass.opaque[k];
                    lod[i] = uint8_t(base + faceVariant(items[i].data, eye));
                    ++seen[lod[i] - base];
                }
                for (size_t k = a; k < b; ++k)
                    if (seen[lod[pass.opaque[k]] - base] < kFacedRun) lod[pass.opaque[k]] = uint8_t(head.shape);
                std::sort(pass.opaque.begin() + long(a), pass.opaque.begin() + long(b), [&](uint32_t x, uint32_t y) {
                    return lod[x] != lod[y] ? lod[x] < lod[y] : dist[x] < dist[y];
                });
            }
            a = b;
        }
        // Front to back between draws as well as inside them: the draws go in the order of their nearest
        // mesh, so what stands near the camera fills the depth buffer first and hides the rest early
        // (the ground, huge and mostly covered, stays last).
        {
            auto& runs = g.runs;
            runs.clear();
            for (size_t a = 0; a < pass.opaque.size();) {
                size_t b = a + 1;
                while (b < pass.opaque.size() && lod[pass.opaque[b]] == lod[pass.opaque[a]] &&
                       items[pass.opaque[b]].material == items[pass.opaque[a]].material)
                    ++b;
                const bool huge = items[pass.opaque[a]].radius > 150;
                runs.push_back({huge ? 1e30f : dist[pass.opaque[a]], uint32_t(a), uint32_t(b)});
                a = b;
            }
            std::sort(runs.begin(), runs.end(), [](const Gpu::Run& x, const Gpu::Run& y) {
                return x.nearest != y.nearest ? x.nearest < y.nearest : x.first < y.first;
            });
            g.order.clear();
            for (const Gpu::Run& r : runs) g.order.insert(g.order.end(), pass.opaque.begin() + r.first, pass.opaque.begin() + r.end);
            pass.opaque.swap(g.order);
        }
        for (uint32_t i : pass.opaque) pass.opaqueMesh.push_back(lod[i]);
        for (uint32_t i : pass.blended) pass.blendedMesh.push_back(lod[i]);
        pass.opaqueFirst = g.append(g.mainData, pass.opaque);
        pass.blendedFirst = g.append(g.mainData, pass.blended);

        Vec3 fwd = rot.forward();
        for (auto& set : g.particleSets) {
            if (set.items.empty()) continue;
            size_t first = g.particleData.size();
            g.particleData.insert(g.particleData.end(), set.items.begin(), set.items.end());
            if (!set.additive)  // alpha blending needs far to near
                std::sort(g.particleData.begin() + long(first), g.particleData.end(), [&](const ParticleInstance& a, const ParticleInstance& b) {
                    return dot(Vec3{a.posSize[0], a.posSize[1], a.posSize[2]} - eye, fwd) >
                           dot(Vec3{b.posSize[0], b.posSize[1], b.posSize[2]} - eye, fwd);
                });
            pass.particles.push_back({first, set.items.size(), set.additive});
            st.particles += int(set.items.size());
        }
    }
}

// Upload: this frame's buffers of the ring, each written once.
void Renderer::upload(Frame& f) {
    Gpu& g = f.g;
    FrameBuffers& buf = *f.buf;
    f.st.prepareCpuMs = threadCpuMs() - f.cpu0;
    f.st.refreshedItems = int(drawList_.refreshedLastFrame());
    size_t* held = g.ringBytes[size_t(f.buf - g.ring)];
    int k = 0;
    auto upload = [&](GLenum target, GLuint b, const void* data, size_t bytes) {
        held[k++] = bytes;
        if (!bytes) return;
        glBindBuffer(target, b);
        glBufferData(target, GLsizeiptr(bytes), data, GL_STREAM_DRAW);
    };
    upload(GL_ARRAY_BUFFER, buf.shadowInstances, g.shadowData.data(), g.shadowData.size() * sizeof(float));
    upload(GL_ARRAY_BUFFER, buf.instances, g.mainData.data(), g.mainData.size() * sizeof(float));
    upload(GL_ARRAY_BUFFER, buf.particles, g.particleData.data(), g.particleData.size() * sizeof(ParticleInstance));
    upload(GL_UNIFORM_BUFFER, buf.ubo, g.uboData.data(), g.uboData.size());
}

// Draw: the shadow map, then each camera's pass.
void Renderer::draw(Frame& f) {
    Gpu& g = f.g;
    FrameBuffers& buf = *f.buf;
    const Material* sky = f.sky;
    f.mark = threadCpuMs();
    if (f.shadowPass) {
        glBindFramebuffer(GL_FRAMEBUFFER, g.shadowFbo);
        glViewport(0, 0, g.shadowSize, g.shadowSize);
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDisable(GL_CULL_FACE);  // planes and ramps cast from both sides
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(2.0f, 4.0f);
        if (!g.shadowList.empty() && f.use(Program::Shadow)) {
            glUniformMatrix4fv(g.shadowLvp, 1, GL_FALSE, f.lightViewProj.m);
            g.drawRuns(buf.shadowInstances, 0, g.shadowList, g.shadowMesh, nullptr);
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
        f.spent(f.st.shadowCpuMs);
    }

    glBindFramebuffer(GL_FRAMEBUFFER, f.target);
    glViewport(0, 0, f.SW, f.SH);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, g.shadowTex);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, g.noiseTex);
    glActiveTexture(GL_TEXTURE0);

    if (f.passes.empty()) {
        // Nothing looks at the scene: show the sky's horizon colour rather than garbage.
        glClearColor(sky->skyHorizon.r, sky->skyHorizon.g, sky->skyHorizon.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    for (size_t ci = 0; ci < f.passes.size(); ++ci) drawPass(f, ci);
}

// One camera's pass: background, opaque meshes, the sky, water and transparent meshes, particles.
void Renderer::drawPass(Frame& f, size_t ci) {
    Gpu& g = f.g;
    FrameBuffers& buf = *f.buf;
    const Material* sky = f.sky;
    const std::vector<DrawItem>& items = *f.items;
    RenderStats& st = f.st;
    Gpu::CameraPass& pass = f.passes[ci];
    Camera* cam = pass.cam;
    glBindBufferRange(GL_UNIFORM_BUFFER, kFrameBinding, buf.ubo, GLintptr(ci * f.uboStride), sizeof(FrameBlock));

    // Background: a later camera without sky or colour draws over what is there.
    glDepthMask(GL_TRUE);
    if (cam->clearSky || ci == 0 || cam->background.a > 0) {
        Color bg = cam->clearSky ? sky->skyHorizon : cam->background;
        glClearColor(bg.r, bg.g, bg.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
        glClear(GL_DEPTH_BUFFER_BIT);
    }

    // Opaque, instanced by (shape, material).
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);  // the view flips handedness: see viewMatrix
    glDisable(GL_BLEND);
    const Program mesh = f.meshProgram();
    const MaterialUniforms* meshU = mesh == Program::MeshLights ? &g.meshLightsU : &g.meshU;
    if (!pass.opaque.empty() && f.use(mesh))
        g.drawRuns(buf.instances, pass.opaqueFirst, pass.opaque, pass.opaqueMesh, meshU);
    f.spent(st.opaqueCpuMs);

    // The sky after the opaque scene, only where nothing was drawn (depth still at the far plane).
    if (cam->clearSky && (!g.lean || g.ready(Program::Sky)) && f.use(Program::Sky)) {
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        Mat4 inv = pass.vp.inverse();
        glUniformMatrix4fv(g.skyInvVp, 1, GL_FALSE, inv.m);
        glUniform3f(g.skyTop, sky->skyTop.r, sky->skyTop.g, sky->skyTop.b);
        glUniform3f(g.skyHorizon, sky->skyHorizon.r, sky->skyHorizon.g, sky->skyHorizon.b);
        glUniform3f(g.skyBottom, sky->skyBottom.r, sky->skyBottom.g, sky->skyBottom.b);
        float clouds = sky->floats.count("_Clouds") ? sky->getFloat("_Clouds") : 0.5f;
        float sunSize = sky->floats.count("_SunSize") ? sky->getFloat("_SunSize") : 1.0f;
        float turn = sky->getFloat("_Rotation") * kDeg2Rad;
        glUniform4f(g.skyParams, std::cos(turn), std::sin(turn), clouds, sunSize);
        glBindVertexArray(g.emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++g.drawCalls;
        glDepthMask(GL_TRUE);
    }
    f.spent(st.skyCpuMs);

    // Water and transparent meshes, back to front, neighbours of one mesh and material in one draw.
    // A quick first frame (programs ahead) leaves them for the next: blending is a second compile of
    // the mesh shader on a software rasteriser.
    if (!pass.blended.empty() && !(g.lean && g.framesDrawn == 0)) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        for (size_t k = 0; k < pass.blended.size();) {
            const DrawItem& head = items[pass.blended[k]];
            size_t end = k + 1;
            while (end < pass.blended.size() && pass.blendedMesh[end] == pass.blendedMesh[k] &&
                   items[pass.blended[end]].material == head.material)
                ++end;
            const bool water = head.shape == MeshShape::Water;
            if (f.use(water ? Program::Water : mesh))
                g.drawRuns(buf.instances, pass.blendedFirst + k, std::span(pass.blended).subspan(k, end - k),
                           std::span(pass.blendedMesh).subspan(k, end - k), water ? &g.waterU : meshU);
            k = end;
        }
        glDepthMask(GL_TRUE);
    }
    f.spent(st.blendedCpuMs);

    // Particles: camera-facing quads, alpha ones sorted far to near, additive ones in any order.
    if (!pass.particles.empty() && f.use(Program::Particle)) {
        glEnable(GL_BLEND);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        glBindVertexArray(g.particleVao);
        glBindBuffer(GL_ARRAY_BUFFER, buf.particles);
        for (const Gpu::ParticleSpan& span : pass.particles) {
            auto base = uintptr_t(span.first * sizeof(ParticleInstance));
            glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance), (void*)base);
            glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance), (void*)(base + offsetof(ParticleInstance, color)));
            glBlendFunc(GL_SRC_ALPHA, span.additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
            glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, GLsizei(span.count));
            ++g.drawCalls;
        }
        glDepthMask(GL_TRUE);
    }
    f.spent(st.particleCpuMs);
}

// Finish: a plain GL state for the interface, the frame's figures, and a stop after a program failed.
void Renderer::finish(Frame& f) {
    Gpu& g = f.g;
    RenderStats& st = f.st;
    // A lower render scale: the scene filtered up to the whole drawable.
    if (f.target) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, f.W, f.H);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        if (f.use(Program::Upscale)) {
            glUniform2f(g.upscalePart, 1.0f, 1.0f);
            glActiveTexture(GL_TEXTURE0 + kSceneUnit);
            glBindTexture(GL_TEXTURE_2D, g.sceneColor);
            glActiveTexture(GL_TEXTURE0);
            glBindVertexArray(g.emptyVao);
            glDrawArrays(GL_TRIANGLES, 0, 3);
            ++g.drawCalls;
        }
    }
    // Leave a plain state for the interface: whole drawable, no depth test, no culling, no blending.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindVertexArray(0);
    glUseProgram(0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glFrontFace(GL_CCW);
    glDepthMask(GL_TRUE);
    glViewport(0, 0, f.W, f.H);

    // After the first frame, one missing program a frame when the frame built none itself (the menu's
    // first seconds), so that no later frame, and no level's first, waits for a compile.
    if (g.lean && g.framesDrawn > 0 && g.programsBuilt() == g.builtAtStart && g.buildNext()) glUseProgram(0);
    ++g.framesDrawn;
    st.gpuBytes = g.objectBytes(f.W, f.H);
    st.drawCalls = g.drawCalls;
    st.renderScale = f.target ? float(f.SW) / float(f.W) : 1.0f;
    st.vertices = g.vertices;
    st.programsCompiled = g.cache.compiled();
    st.programsFromCache = g.cache.loadedFromFiles();
    st.submitMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - f.t0).count();
    st.submitCpuMs = threadCpuMs() - f.cpu0;
    stats_ = st;
    if (!g.failure.empty()) {
        error_ = g.failure;
        logError("Renderer stopped: " + error_ + ". Check that the GL context is OpenGL ES 3.0 or newer.");
        gpu_.reset();
    }
}

// 5. Overlay and install ------------------------------------------------------------------------------

void Renderer::drawOverlay() {
    if (!overlay_ || !gpu_) return;
    surface_.makeCurrent();
    if (!gpu_->overlayReady) {
        std::string err;
        gpu_->overlayReady = true;
        if (!gpu_->overlay.init(gpu_->cache, err)) logError("The frame-time overlay could not start: " + err);
    }
    const auto& pt = engine().phaseTimes();
    char buf[128];
    std::vector<std::string> lines;
    std::snprintf(buf, sizeof buf, "%.0f fps  (%.2f ms frame)", smoothedFps_, smoothedFps_ > 0 ? 1000.0 / smoothedFps_ : 0.0);
    lines.emplace_back(buf);
    std::snprintf(buf, sizeof buf, "fixed   %6.2f ms  (%d steps)", pt.fixed, pt.fixedSteps);
    lines.emplace_back(buf);
    std::snprintf(buf, sizeof buf, "update  %6.2f ms", pt.update);
    lines.emplace_back(buf);
    std::snprintf(buf, sizeof buf, "late    %6.2f ms", pt.late);
    lines.emplace_back(buf);
    std::snprintf(buf, sizeof buf, "render  %6.2f ms  (scene %.2f ms, %.2f ms cpu)", pt.render, stats_.submitMs, stats_.submitCpuMs);
    lines.emplace_back(buf);
    std::snprintf(buf, sizeof buf, "draw calls %d  meshes %d  culled %d  particles %d  vertices %ld", stats_.drawCalls,
                  stats_.instances, stats_.culled, stats_.particles, stats_.vertices);
    lines.emplace_back(buf);
    std::snprintf(buf, sizeof buf, "render scale %.0f%%%s", stats_.renderScale * 100.0f, adaptiveScale_ ? "  (adaptive)" : "");
    lines.emplace_back(buf);
    int W = surface_.drawableWidth(), H = surface_.drawableHeight();
    float scale = std::max(1.0f, std::floor(float(H) / 300.0f));
    gpu_->overlay.draw(lines, W, H, scale);
}

Renderer& installRenderer(Engine& e, RenderSurface& surface) {
    auto r = std::make_unique<Renderer>(surface);
    // Taken before the move, which hands over ownership but leaves the object at its address. The
    // reference is good only while the engine keeps the module.
    Renderer& ref = *r;
    e.addModule(std::move(r));
    e.scenarioHooks().screenshot = [](const std::string& png, std::string& err) { return captureFrame(png, err); };
    return ref;
}

}  // namespace sky
