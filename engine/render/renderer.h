// The forward renderer, installed as an engine module: at the render step it draws, from every enabled
// Camera in ascending depth, the sky, every active MeshRenderer (instanced by mesh and material, frustum
// and layer-distance culled, lit by one directional light with a soft shadow map, fogged), water and
// particles. Render hooks of modules installed later (the interface) draw on top with the same GL
// context current and the viewport covering the whole drawable. Main thread only.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/render/draw_list.h"
#include "engine/render/render_surface.h"
#ifdef SKY_RENDER_PARTICLES
#include "engine/anim/particle_system.h"
#endif

namespace sky {

struct RenderStats {
    int drawCalls = 0;      // of the last rendered frame, every pass
    int instances = 0;      // meshes drawn (all cameras, shadow pass excluded)
    int culled = 0;         // meshes skipped by frustum or layer distance
    int particles = 0;
    long vertices = 0;      // mesh vertices submitted (index count x instances), shadow pass included
    double submitMs = 0;    // wall time of the renderer's render() hook (includes waits for the GPU)
    double submitCpuMs = 0; // CPU time the submitting thread spent in it (llvmpipe shades vertices there)
    double prepareCpuMs = 0;  // of that, the renderer's own work before the first GL call (lists, culling, sorting)
    // Of submitCpuMs, the time in each pass's GL calls, all cameras (llvmpipe shades vertices and bins
    // triangles on the submitting thread; its other threads fill the pixels and are not counted).
    double shadowCpuMs = 0, opaqueCpuMs = 0, skyCpuMs = 0, blendedCpuMs = 0, particleCpuMs = 0;
    int refreshedItems = 0;   // draw items worked out again (moved or changed meshes)
    int programsCompiled = 0;   // shader programs built from source so far (each when first needed)
    int programsFromCache = 0;  // shader programs linked from the binary cache so far
    size_t gpuBytes = 0;        // the renderer's GL objects and the drawable's buffers (an estimate by size)
    float renderScale = 1.0f;   // the scene's resolution over the drawable's (drops when frames run long)
};

class Renderer : public EngineModule
#ifdef SKY_RENDER_PARTICLES
    , public ParticleSystemWatcher
#endif
{
public:
    explicit Renderer(RenderSurface& surface);
    ~Renderer() override;

    const char* name() const override { return "render"; }
    void beginFrame() override;  // F3 toggles the frame-time overlay
    void render() override;
    void sceneActivated(Scene& scene) override;  // re-applies a SkyBox kept across loads
    void sceneUnloading(Scene& scene) override;  // the scene's sky goes with it

    RenderSurface& surface() { return surface_; }
    // What there is to draw, kept up to date by the components themselves (see draw_list.h).
    DrawList& drawList() { return drawList_; }
#ifdef SKY_RENDER_PARTICLES
    void particleSystemAdded(ParticleSystem& system) override;
    void particleSystemRemoved(ParticleSystem& system) override;
#endif
    // Where linked shader programs are kept between runs (the game's data folder); "" keeps none.
    // Takes effect before the first render.
    void setProgramCacheFolder(std::string folder) { programCacheFolder_ = std::move(folder); }
    // A quick first frame (the windowed game): frames build only the programs they cannot draw without
    // (the shadow map and the sky's gradient wait while their programs are not in the cache: the sky
    // shows its horizon colour), and each frame after the first that built none builds one still
    // missing, so within a few menu frames every program is there and a level's first frame compiles none.
    void setProgramsAhead(bool on) { programsAhead_ = on; }
    const RenderStats& stats() const { return stats_; }
    // Big groups of boxes and slabs (a track's road and rails) draw only the faces that can face the
    // camera: the same picture for half the vertices. On by default; off only to compare.
    void setDrawByFaces(bool on) { drawByFaces_ = on; }
    // False when the GL programs could not be built (the reason is logged once and kept here).
    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

    // The scene's resolution over the drawable's. With adaptive scale on (the windowed game) it drops by
    // steps to 0.5 while frames run long (under 50 per second) and comes back when the next step up
    // would keep 56; the interface and the F3 overlay stay sharp at the full size. Off (1.0) unless
    // asked for.
    void setAdaptiveScale(bool on) { adaptiveScale_ = on; if (!on) renderScale_ = 1.0f; }
    void setRenderScale(float scale);  // a fixed scale, 0.5..1 (tests and benchmarks)
    float renderScale() const { return renderScale_; }

    bool overlayVisible() const { return overlay_; }
    float framesPerSecond() const { return smoothedFps_; }  // smoothed, measured by the wall clock
    void setOverlayVisible(bool on) { overlay_ = on; }
    // Draws the frame-time overlay over everything; the window calls it just before presenting.
    void drawOverlay();

    struct Gpu;  // GL objects, created on the first render

private:
    // Components enabled before this module was installed join at the first frame.
    void adoptExisting();

    // The phases of render(), in order (renderer.cpp); Frame carries what each works out to the next.
    struct Frame;
    bool startGpu();                      // GL objects on the first frame; false once the renderer stopped
    void gather(Frame& f);                // draw items, cameras, lights, environment, particles
    void lights(Frame& f);                // light, ambient, fog and sky into the frame block; point lights
    void shadow(Frame& f);                // the shadow map's view and casters
    void preparePasses(Frame& f);         // per camera: culled, sorted meshes and particles
    void upload(Frame& f);                // this frame's buffers, written once
    void draw(Frame& f);                  // the shadow map, then every camera's pass
    void drawPass(Frame& f, size_t camera);
    void finish(Frame& f);                // the scene up to the drawable, plain GL state, the frame's figures
    void adaptScale(double frameSeconds); // the render scale from how long frames take

    RenderSurface& surface_;
    DrawList drawList_;
#ifdef SKY_RENDER_PARTICLES
    std::vector<ParticleSystem*> particleSystems_;  // enabled ones, in the order they were enabled
#endif
    bool adopted_ = false;
    std::unique_ptr<Gpu> gpu_;
    RenderStats stats_;
    std::string error_;
    std::string programCacheFolder_;
    bool overlay_ = false;
    bool drawByFaces_ = true;
    bool programsAhead_ = false;
    bool adaptiveScale_ = false;
    float renderScale_ = 1.0f;
    float slowFrames_ = 0, fastFrames_ = 0;  // seconds in a row of long frames, of frames with room to grow
    float settleSeconds_ = 0;                // a scene's first second is not counted
    float smoothedFps_ = 0;  // from the wall time between frame starts
    std::chrono::steady_clock::time_point lastFrameStart_{};
};

// Adds the renderer module to `engine` and installs captureFrame as the scenario runner's screenshot
// hook. Install it before the interface module so the interface draws on top.
Renderer& installRenderer(Engine& engine, RenderSurface& surface);

}  // namespace sky
