// Rendering speed at 1280x720 on the machine's GL (Mesa llvmpipe here): a 500-piece track with scenery,
// a car, particles and, when the interface module is built, a full in-game interface. Reports frames per
// second (whole frames, presented) and the renderer's CPU submission time per frame against its goal of
// 1 ms, and the renderer's own share of it against walking the scene tree the way it once did each frame.
// The rest of the submission is time inside the GL driver, split by pass (shadow map, opaque meshes with
// the clear, sky, water and transparent meshes, particles): on llvmpipe that is where vertices are shaded
// and triangles binned, on the submitting thread.
// SKY_BENCH_SCREENSHOT=file.png also writes one frame of the scene (SKY_BENCH_OVERLAY=1: with the F3 overlay).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <vector>

#include <GLES3/gl3.h>

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/environment.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_components.h"
#include "engine/render/renderer.h"
#include "engine/render/screenshot.h"
#include "engine/window/window.h"
#include "engine/io/assets.h"

#ifdef SKY_BENCH_GAME
#include "app/headless_game.h"
#include "bench/common/track_gen.h"
#include "engine/core/scene_manager.h"
#include "engine/io/load_context.h"
#include "engine/io/scene_file.h"
#include "engine/io/template.h"
#include "engine/store/pref_store.h"
#include "game/track/track_builder.h"
#endif

#ifdef SKY_BENCH_PARTICLES
#include "engine/anim/particle_system.h"
#endif
#ifdef SKY_BENCH_UI
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_module.h"
#include "engine/ui/ui_rect.h"
#endif

using namespace sky;

namespace {

// Builds one fixed world behind an offscreen window and times whole engine frames of it. The World
// constructor sets up window, engine, asset types, renderer and scene in that order; the building
// helpers reach the scene through the global engine(), so they need an active scene first. The
// benchmark then moves the car, runs a frame and adds up the renderer's statistics, again and
// again. After the loop it times treeWalkMs on the same scene as a yardstick and turns the sums
// into per-frame counters.
MaterialRef mat(const char* name) { return engine().assets().get<Material>(std::string("materials/") + name); }

// Each mesh gets an object of its own, placed relative to the parent, or at the top of the scene
// when parent is null. The scene keeps ownership; the returned pointer is for further settings,
// such as switching shadows off.
MeshRenderer* mesh(SceneObject* parent, MeshShape shape, Vec3 pos, Vec3 size, MaterialRef m) {
    SceneObject* o = engine().scenes().active()->create("Mesh", parent);
    o->transform().setLocalPosition(pos);
    auto* mr = o->addComponent<MeshRenderer>();
    mr->shape = shape;
    mr->size = size;
    mr->material = std::move(m);
    return mr;
}

// A winding, rising and falling road of `pieces` 10 m segments with kerbs, ramps and pillars.
SceneObject* buildTrack(Scene& s, int pieces) {
    SceneObject* track = s.create("Track");
    auto asphalt = mat("asphalt"), stripes = mat("track_stripes"), checker = mat("checker"), white = mat("white");
    auto colours = std::vector<MaterialRef>{mat("red"), mat("blue"), mat("yellow"), mat("orange"), mat("purple")};
    Vec3 p{0, 0, 0};
    float heading = 0;
    // Each pass places a piece at p and only then moves p on, so the first piece stands at the
    // origin with heading 0.
    for (int i = 0; i < pieces; ++i) {
        SceneObject* piece = s.create("Piece", track);
        piece->transform().setLocalPosition(p);
        piece->transform().setLocalEulerAngles({0, heading, 0});
        // The box is 0.5 high and centred 0.25 down, which puts the road surface at the piece's
        // own y = 0. Its length of 10.2 against a step of 10 makes neighbours overlap, covering
        // the gaps that bends would open.
        mesh(piece, MeshShape::Box, {0, -0.25f, 0}, {10, 0.5f, 10.2f}, i == 0 ? checker : asphalt);
        mesh(piece, MeshShape::Box, {-5.3f, 0.05f, 0}, {0.6f, 0.3f, 10.2f}, stripes);
        mesh(piece, MeshShape::Box, {5.3f, 0.05f, 0}, {0.6f, 0.3f, 10.2f}, stripes);
        // The pillar runs from the road's underside down to world y = -0.5. With p.y = 4 its
        // centre is at -2.5 and its height 4, so it spans -0.5 to -4.5 below the piece, or 3.5 to
        // -0.5 in the world. Pieces at 1 m or lower get none.
        if (p.y > 1) mesh(piece, MeshShape::Cylinder, {0, -p.y / 2 - 0.5f, 0}, {1.2f, p.y, 1.2f}, white);
        // One ramp in every 25 pieces, at 12, 37, 62 and so on, and i / 25 picks its colour. Piece
        // 137 gives 5 % 5 = 0, so the colours start again at red.
        if (i % 25 == 12) mesh(piece, MeshShape::Wedge, {0, 0.6f, 0}, {6, 1.2f, 6}, colours[size_t(i / 25) % colours.size()]);
        float turn = 9.0f * std::sin(float(i) * 0.05f);
        // The turn, at most 9 degrees, adds to the heading, so the road winds instead of swinging
        // about one direction.
        heading += turn;
        p += Quat::euler({0, heading, 0}) * Vec3{0, 0, 10};
        // Height is set from i, not accumulated, so it stays between 0 and 8 m however long the
        // track is. It replaces the y of the step above, which is level because only the heading
        // turns it.
        p.y = 4.0f * (1.0f - std::cos(float(i) * 0.04f));
    }
    return track;
}

void buildScenery(Scene& s) {
    auto grass = mat("grass"), wood = mat("wood"), green = mat("green"), water = mat("water"), sand = mat("sand");
    // The layers are kept apart in height so that they do not fight for the same depth: grass at
    // -0.6, the top of the sand at -0.5, water at -0.3. The sand is 15 m wider than the water and
    // shows as a 7.5 m rim.
    mesh(nullptr, MeshShape::Plane, {0, -0.6f, 0}, {3000, 1, 3000}, grass)->castShadows = false;
    mesh(nullptr, MeshShape::Water, {-120, -0.3f, 160}, {160, 1, 160}, water)->castShadows = false;
    mesh(nullptr, MeshShape::Box, {-120, -0.55f, 160}, {175, 0.1f, 175}, sand)->castShadows = false;
    for (int i = 0; i < 60; ++i) {
        // Steps of 2.4 radians never line up into rows, and i % 9 spreads the trees over nine
        // rings with radii from 30 to 102 m.
        float a = float(i) * 2.4f, r = 30.0f + float(i % 9) * 9.0f;
        Vec3 at{std::cos(a) * r + 20, 0, std::sin(a) * r + 40};
        mesh(nullptr, MeshShape::Cylinder, at + Vec3{0, 1.0f, 0}, {0.5f, 3, 0.5f}, wood);
        mesh(nullptr, MeshShape::Sphere, at + Vec3{0, 3.5f, 0}, {3, 3, 3}, green);
    }
}

SceneObject* buildCar(Scene& s, Vec3 at) {
    SceneObject* car = s.create("Car");
    car->transform().setPosition(at);
    mesh(car, MeshShape::Box, {0, 0.55f, 0}, {1.9f, 0.5f, 4.2f}, mat("red"));
    mesh(car, MeshShape::Box, {0, 1.0f, -0.3f}, {1.6f, 0.5f, 2.0f}, mat("glass"));
    mesh(car, MeshShape::Box, {0, 1.1f, -2.0f}, {1.9f, 0.1f, 0.5f}, mat("yellow"));
    for (float x : {-0.95f, 0.95f})
        for (float z : {-1.35f, 1.35f}) {
            MeshRenderer* w = mesh(car, MeshShape::Cylinder, {x, 0.38f, z}, {0.76f, 0.35f, 0.76f}, mat("metal"));
            // The cylinder stands along y, so its 0.35 is the tyre's width; a quarter turn about z
            // lays it along the axle. The centre height of 0.38 is the wheel's radius, so it
            // touches the car's y = 0.
            w->object().transform().setLocalEulerAngles({0, 0, 90});
        }
    return car;
}

#ifdef SKY_BENCH_PARTICLES
void addParticles(SceneObject* car) {
    // A child of the car, so the flame follows it as it rolls; the confetti below is placed once
    // from the car's position and stays there.
    SceneObject* flame = engine().scenes().active()->create("Nitro", car);
    flame->transform().setLocalPosition({0, 0.5f, -2.2f});
    flame->transform().setLocalEulerAngles({0, 180, 0});
    auto* ps = flame->addComponent<ParticleSystem>();
    // 300 a second living 0.6 s settle at about 180 particles, under the cap of 300. For the
    // confetti, 250 a second over 2 s come to 500, exactly its cap.
    ps->emissionRate = 300;
    ps->lifetime = 0.6f;
    ps->maxParticles = 300;
    ps->play();
    flame->addComponent<ParticleRenderer>()->additive = true;
    SceneObject* confetti = engine().scenes().active()->create("Confetti");
    confetti->transform().setPosition(car->transform().position() + Vec3{0, 4, 12});
    confetti->transform().setEulerAngles({-90, 0, 0});
    auto* cs = confetti->addComponent<ParticleSystem>();
    cs->emissionRate = 250;
    cs->lifetime = 2;
    cs->speed = 6;
    cs->spread = 50;
    cs->gravity = 0.3f;
    cs->maxParticles = 500;
    cs->startColor = {1, 1, 1, 1};
    cs->endColor = {1, 1, 1, 0.6f};
    cs->palette = {{1, 0.2f, 0.2f, 1}, {1, 0.85f, 0.1f, 1}, {0.2f, 0.5f, 1, 1}, {0.3f, 0.9f, 0.3f, 1}};
    cs->play();
}
#endif

#ifdef SKY_BENCH_UI
SceneObject* uiRect(SceneObject* parent, const char* name, Vec2 anchor, Vec2 pos, Vec2 size) {
    SceneObject* o = engine().scenes().active()->create(name, parent);
    auto* r = o->addComponent<UiRect>();
    // Both anchors and the pivot share one point, so pos is the distance from that point of the
    // parent to the same point of the element, and size is its full size. "Lap" with {1, 0.5} and
    // -20 ends 20 units left of the bar's right edge.
    r->anchorMin = r->anchorMax = r->pivot = anchor;
    r->anchoredPosition = pos;
    r->sizeDelta = size;
    return o;
}

void buildInterface() {
    SceneObject* canvas = engine().scenes().active()->create("Canvas");
    canvas->addComponent<Canvas>();
    canvas->addComponent<UiRect>()->stretch();
    auto label = [](SceneObject* o, const char* t, float size) {
        auto* tx = o->addComponent<Text>();
        tx->text = t;
        tx->fontSize = size;
    };
    SceneObject* top = uiRect(canvas, "TopBar", {0.5f, 1}, {0, -10}, {1240, 70});
    top->addComponent<Image>()->color = {0.05f, 0.08f, 0.15f, 0.55f};
    label(uiRect(top, "Coins", {0, 0.5f}, {20, 0}, {300, 60}), "Coins 1250", 34);
    label(uiRect(top, "Time", {0.5f, 0.5f}, {0, 0}, {300, 60}), "01:23.45", 40);
    label(uiRect(top, "Lap", {1, 0.5f}, {-20, 0}, {300, 60}), "Lap 2/3", 34);
    const char* buttons[] = {"Pause", "Restart", "Camera", "Nitro"};
    for (int i = 0; i < 4; ++i) {
        // Counted from the right edge: a step of 170 and a width of 150 leave gaps of 20, and the
        // fourth button ends 540 from the edge.
        SceneObject* b = uiRect(canvas, buttons[i], {1, 0}, {-30.0f - float(i) * 170, 30}, {150, 90});
        b->addComponent<Image>()->color = {1, 0.55f, 0.1f, 1};
        b->addComponent<Button>();
        label(uiRect(b, "Label", {0.5f, 0.5f}, {0, 0}, {150, 90}), buttons[i], 28);
    }
    SceneObject* s = uiRect(canvas, "Volume", {0, 0}, {30, 40}, {360, 40});
    s->addComponent<Slider>()->value = 0.7f;
    SceneObject* f = uiRect(canvas, "Name", {0, 0}, {30, 100}, {360, 60});
    f->addComponent<Image>()->color = {1, 1, 1, 0.9f};
    f->addComponent<InputField>()->text = "Player One";
}
#endif

// When no window can be made, error holds the reason and every other pointer stays null, so
// callers must test window before using anything else.
struct World {
    std::unique_ptr<Window> window;
    std::unique_ptr<Engine> eng;
    Renderer* renderer = nullptr;
    std::string error;
    SceneObject* car = nullptr;
    SceneObject* cam = nullptr;

    World() {
        WindowDef def;
        def.offscreen = true;
        // With vsync on, presenting would wait for the display and the frame rate would show its
        // refresh rate, not the renderer's speed.
        def.vsync = false;
        window = Window::create(def, error);
        if (!window) return;
        EngineConfig cfg;
        cfg.headless = false;
        cfg.assetsDir = SKY_ASSETS_DIR;
        eng = std::make_unique<Engine>(cfg, std::make_unique<TestPlatform>());
        eng->log().setEcho(false);
        registerRenderComponents();
        registerMaterialAssets();
        renderer = &installRenderer(*eng, *window);
#ifdef SKY_BENCH_UI
        installUi(*eng);
#endif
        window->attach(*eng);
        // Must come before the helpers below, which create their objects in the active scene.
        eng->scenes().setActive(std::make_unique<Scene>("bench", 1));
        Scene& s = *eng->scenes().active();
        SceneObject* sky = s.create("Sky");
        sky->addComponent<SkyBox>()->material = mat("sky_day");
        // Called by hand after the material is assigned, so that this call finds it set.
        sky->getComponent<SkyBox>()->awake();
        SceneObject* sun = s.create("Sun");
        sun->transform().setEulerAngles({50, -35, 0});
        sun->addComponent<Light>();
        buildTrack(s, 500);
        buildScenery(s);
        car = buildCar(s, {0, 0.05f, 12});
#ifdef SKY_BENCH_PARTICLES
        addParticles(car);
#endif
#ifdef SKY_BENCH_UI
        buildInterface();
#endif
        cam = s.create("Camera");
        cam->transform().setPosition({0, 3.6f, 3.5f});
        cam->transform().setEulerAngles({12, 0, 0});
        auto* c = cam->addComponent<Camera>();
        c->farClip = 800;
        // One second of game time before any measurement, longer than the 0.6 s the flame needs to
        // reach its steady count.
        for (int i = 0; i < 60; ++i) eng->frame(1.0f / 60);  // particles fill up
    }
    ~World() {
        // The engine goes first, since the renderer installed in it was given this window by
        // reference.
        eng.reset();
        window.reset();
    }
};

// One fixture at a time (each owns an engine, and the engine is process-wide current): a benchmark asks
// for its own and the one before it goes first.
std::unique_ptr<World> synthetic;
void dropFixtures();

World& world() {
    if (!synthetic) {
        dropFixtures();
        synthetic = std::make_unique<World>();
    }
    return *synthetic;
}

// Counts only time the calling thread spends on a CPU, so waiting and the work of other threads
// are left out. The starting point means nothing; use differences of two readings.
double threadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) * 1e-6;
}

// The comparison: what the renderer did before it kept a draw list, every frame. It walked every object
// of the scene, looked at every component and worked out the instance matrix of every mesh again.
double treeWalkMs(Scene& scene) {
    struct Item {
        float data[12];
        Vec3 center;
        float radius;
        const Material* material;
    };
    // Static, so the memory is kept between walks and later ones measure the walking, not the
    // growth of the vector.
    static std::vector<Item> items;
    items.clear();
    std::function<void(SceneObject&)> visit = [&](SceneObject& o) {
        // Returning here skips the children too, so an inactive parent hides its whole subtree and
        // testing activeSelf is enough.
        if (!o.activeSelf() || !o.alive()) return;
        for (auto& cp : o.components()) {
            Component* c = cp.get();
            if (!c->enabled() || !c->alive()) continue;
            if (auto* mr = dynamic_cast<MeshRenderer*>(c)) {
                Mat4 m = o.transform().localToWorld();
                // The matrix columns times the size give the mesh's three full edges in world
                // space; t is its centre.
                Vec3 a = Vec3{m.at(0, 0), m.at(1, 0), m.at(2, 0)} * mr->size.x;
                Vec3 b = Vec3{m.at(0, 1), m.at(1, 1), m.at(2, 1)} * mr->size.y;
                Vec3 z = Vec3{m.at(0, 2), m.at(1, 2), m.at(2, 2)} * mr->size.z;
                Vec3 t = m.transformPoint(mr->offset);
                Item it{};
                const Vec3 cols[4] = {a, b, z, t};
                for (int col = 0; col < 4; ++col) {
                    // Columns become rows here: each group of four holds one coordinate of a, b, z
                    // and t. A mesh centred at (5, 2, 0) has 5 in data[3], 2 in data[7] and 0 in
                    // data[11].
                    it.data[col] = cols[col].x;
                    it.data[4 + col] = cols[col].y;
                    it.data[8 + col] = cols[col].z;
                }
                it.center = t;
                // Half the diagonal of the box, a sphere that holds it at any rotation. A 10 x 0.5
                // x 10.2 road piece gives 0.5 * sqrt(204.29), about 7.15.
                it.radius = 0.5f * std::sqrt(a.lengthSq() + b.lengthSq() + z.lengthSq());
                it.material = mr->material.get();
                items.push_back(it);
            } else if (dynamic_cast<Camera*>(c) || dynamic_cast<Light*>(c) || dynamic_cast<Environment*>(c)) {
                // Keeps the casts above from being optimised away, as their result is not used
                // otherwise.
                benchmark::DoNotOptimize(c);
            }
        }
        for (auto& ch : o.children()) visit(*ch);
    };
    const double t0 = threadCpuMs();
    for (auto& r : scene.roots()) visit(*r);
    benchmark::DoNotOptimize(items.data());
    return threadCpuMs() - t0;
}

void BM_RenderTrackFrame(benchmark::State& state) {
    World& w = world();
    if (!w.window) { state.SkipWithError(w.error.c_str()); return; }
    double submit = 0, submitCpu = 0, prepare = 0, refreshed = 0;
    double shadow = 0, opaque = 0, sky = 0, blended = 0, particles = 0, frameCpu = 0;
    long frames = 0;
    const Vec3 carAt = w.car->transform().position();
    for (auto _ : state) {
        // The car rolls back and forth as in a gameplay frame: its meshes move, the track stands.
        w.car->transform().setPosition(carAt + Vec3{0, 0, 0.8f * std::sin(float(frames) * 0.05f)});
        const double frame0 = threadCpuMs();
        w.eng->frame(1.0f / 60);  // render hooks, then the window presents
        frameCpu += threadCpuMs() - frame0;
        submit += w.renderer->stats().submitMs;
        submitCpu += w.renderer->stats().submitCpuMs;
        prepare += w.renderer->stats().prepareCpuMs;
        refreshed += w.renderer->stats().refreshedItems;
        shadow += w.renderer->stats().shadowCpuMs;
        opaque += w.renderer->stats().opaqueCpuMs;
        sky += w.renderer->stats().skyCpuMs;
        blended += w.renderer->stats().blendedCpuMs;
        particles += w.renderer->stats().particleCpuMs;
        ++frames;
    }
    glFinish();
    double walk = 0;
    const int walks = 50;
    for (int i = 0; i < walks; ++i) walk += treeWalkMs(*w.eng->scenes().active());
    walk /= walks;
    const double n = double(std::max(1L, frames));
    constexpr double kGoalMs = 1.0;
    state.counters["fps"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
    state.counters["submit_ms"] = submit / n;
    state.counters["submit_cpu_ms"] = submitCpu / n;
    state.counters["submit_cpu_over_goal"] = submitCpu / n / kGoalMs;
    state.counters["own_cpu_ms"] = prepare / n;
    state.counters["frame_thread_cpu_ms"] = frameCpu / n;  // the game's thread, whole frame (interface, present)
    state.counters["gl_shadow_ms"] = shadow / n;
    state.counters["gl_opaque_ms"] = opaque / n;
    state.counters["gl_sky_ms"] = sky / n;
    state.counters["gl_blended_ms"] = blended / n;
    state.counters["gl_particles_ms"] = particles / n;
    state.counters["tree_walk_ms"] = walk;
    state.counters["own_over_tree_walk"] = walk > 0 ? prepare / n / walk : 0;
    state.counters["items_refreshed"] = refreshed / n;
    state.counters["draw_calls"] = w.renderer->stats().drawCalls;
    state.counters["meshes_drawn"] = w.renderer->stats().instances;
    state.counters["particles"] = w.renderer->stats().particles;
    state.counters["vertices"] = double(w.renderer->stats().vertices);
    char label[96];
    std::snprintf(label, sizeof label, "goal submit_cpu_ms <= %.0f ms: %s", kGoalMs,
                  submitCpu / n <= kGoalMs ? "met" : "not met");
    state.SetLabel(label);
    if (const char* shot = std::getenv("SKY_BENCH_SCREENSHOT")) {
        std::string err;
        w.renderer->setOverlayVisible(std::getenv("SKY_BENCH_OVERLAY") != nullptr);
        if (!captureFrame(shot, err)) std::fprintf(stderr, "%s\n", err.c_str());
    }
}
BENCHMARK(BM_RenderTrackFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->MinTime(3.0);


#ifdef SKY_BENCH_GAME
// The real game's views: the whole game headless (every component, the real scenes), drawn through an
// offscreen window at 1280x720. Each measured frame is the scene and the interface, as a player sees it,
// waited for with glFinish, so the time is what the GL (llvmpipe: every core it has) needs to make the
// picture: vertices, triangles and every pixel's shading.
struct GameView {
    std::unique_ptr<HeadlessGame> game;
    Renderer* renderer = nullptr;
    std::string error;

    GameView() {
        game = std::make_unique<HeadlessGame>();
        if (!game->error.empty()) { error = game->error; return; }
        game->engine->log().setEcho(false);
        renderer = game->engine->module<Renderer>();
        if (!renderer) { error = "no renderer in this build"; return; }
        renderer->surface().makeCurrent();  // opens the offscreen window
        if (!renderer->surface().drawableWidth()) error = "no offscreen GL context";
    }
    ~GameView() { game.reset(); }

    // One whole picture; its wall time and the game thread's CPU in ms.
    void draw(double& wallMs, double& cpuMs) {
        const auto t0 = std::chrono::steady_clock::now();
        const double c0 = threadCpuMs();
        renderer->surface().makeCurrent();
        for (auto& m : game->engine->modules()) Engine::guarded(m->name(), [&] { m->render(); });
        glFinish();
        cpuMs = threadCpuMs() - c0;
        wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }
};

std::unique_ptr<GameView> gameView;
int gameViewKind = -1;  // which view the fixture shows

void putFrameCounters(benchmark::State& state, GameView& v, long frames, double wall, double cpu, double submitCpu) {
    const double n = double(std::max(1L, frames));
    const RenderStats& st = v.renderer->stats();
    state.counters["frame_ms"] = wall / n;
    state.counters["fps"] = wall > 0 ? 1000.0 * n / wall : 0;
    state.counters["thread_cpu_ms"] = cpu / n;
    state.counters["submit_cpu_ms"] = submitCpu / n;
    state.counters["draw_calls"] = st.drawCalls;
    state.counters["meshes_drawn"] = st.instances;
    state.counters["meshes_culled"] = st.culled;
    state.counters["vertices"] = double(st.vertices);
    state.counters["render_scale"] = st.renderScale;
    state.counters["gl_objects_mib"] = double(st.gpuBytes) / (1024.0 * 1024.0);
}

// Level 19 ("Skyway Finale", the longest and busiest level) driven by the autopilot: its start view (the
// first frames after the spawn) and its busiest stretch (the moment of the run whose view held the most
// meshes before the renderer culled by faces: 5 s in, on the run-up to the first jump with the whole
// snaking track ahead; SKY_BENCH_SCAN=1 prints every second of the run to find it again).
constexpr double kBusiestSeconds = 5.0;

bool levelView(int kind, std::string& error) {
    if (gameView && gameViewKind == kind) return true;
    dropFixtures();
    gameView = std::make_unique<GameView>();
    gameViewKind = kind;
    GameView& v = *gameView;
    if (!v.error.empty()) { error = v.error; return false; }
    Engine& e = *v.game->engine;
    e.prefs().setInt("LevelToPlay", 19);
    if (!e.scenes().loadSceneNow(e.scenes().buildIndexOf("gameplay"), error)) return false;
    v.game->host->step(1.0f / 60);
    if (!e.scenarioHooks().autopilot || !e.scenarioHooks().autopilot(true, error)) {
        if (error.empty()) error = "no autopilot in this build";
        return false;
    }
    const bool scan = std::getenv("SKY_BENCH_SCAN") != nullptr;
    const double until = kind == 0 ? 1.5 : kBusiestSeconds;
    int frame = 0;
    for (; frame < int(until * 60); ++frame) {
        v.game->host->step(1.0f / 60);
        if (scan && frame % 60 == 0) {
            double wall = 0, cpu = 0;
            v.draw(wall, cpu);
            const RenderStats& st = v.renderer->stats();
            std::printf("scan %3d s: meshes %5d  vertices %7ld  draw calls %3d  %.1f ms\n", frame / 60, st.instances,
                        st.vertices, st.drawCalls, wall);
        }
    }
    if (scan && kind == 1)
        for (; frame < 100 * 60; ++frame) {
            v.game->host->step(1.0f / 60);
            if (frame % 60 == 0) {
                double wall = 0, cpu = 0;
                v.draw(wall, cpu);
                const RenderStats& st = v.renderer->stats();
                std::printf("scan %3d s: meshes %5d  vertices %7ld  draw calls %3d  %.1f ms\n", frame / 60,
                            st.instances, st.vertices, st.drawCalls, wall);
            }
        }
    return true;
}

// The goals of the level-19 views: 60 fps at the busiest view on three cores of llvmpipe, at most 40
// draw calls and half the vertices of before (80,358 at the start view, 105,798 at the busiest: commit a7b12c8).
void BM_RenderLevel19(benchmark::State& state) {
    const int kind = int(state.range(0));
    std::string err;
    if (!levelView(kind, err)) { state.SkipWithError(err.c_str()); return; }
    GameView& v = *gameView;
    const float scale = float(state.range(1)) / 100.0f;
    v.renderer->setRenderScale(scale);
    // The picture stands still (the game is not stepped): every frame draws the same view.
    double wall = 0, cpu = 0, submitCpu = 0;
    long frames = 0;
    // The whole process's CPU, the rasteriser's threads included: on a shared machine far steadier than
    // the frame's wall time, which waits for cores other work holds.
    auto processMs = [] {
        timespec ts{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
        return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) * 1e-6;
    };
    const double process0 = processMs();
    for (auto _ : state) {
        double w = 0, c = 0;
        v.draw(w, c);
        wall += w;
        cpu += c;
        submitCpu += v.renderer->stats().submitCpuMs;
        ++frames;
    }
    const double processCpu = processMs() - process0;
    putFrameCounters(state, v, frames, wall, cpu, submitCpu);
    state.counters["process_cpu_ms"] = frames > 0 ? processCpu / double(frames) : 0;
    const double beforeVertices = kind == 0 ? 80358 : 105798;
    const RenderStats& st = v.renderer->stats();
    const double fps = wall > 0 ? 1000.0 * double(frames) / wall : 0;
    state.counters["vertices_over_before"] = double(st.vertices) / beforeVertices;
    char label[160];
    std::snprintf(label, sizeof label, "%s: goal draw calls <= 40 %s, vertices <= 0.5x before %s%s",
                  kind == 0 ? "start view" : "busiest view", st.drawCalls <= 40 ? "met" : "not met",
                  double(st.vertices) <= 0.5 * beforeVertices ? "met" : "not met",
                  kind == 1 ? (fps >= 60 ? ", 60 fps met" : ", 60 fps not met") : "");
    state.SetLabel(label);
    if (const char* shot = scale < 1 ? nullptr : std::getenv(kind == 0 ? "SKY_BENCH_SHOT_START" : "SKY_BENCH_SHOT_BUSIEST")) {
        std::string e2;
        if (!captureFrame(shot, e2)) std::fprintf(stderr, "%s\n", e2.c_str());
    }
}
// Arguments: the view (0 start, 1 busiest) and the render scale in percent.
BENCHMARK(BM_RenderLevel19)->Args({0, 100})->Args({1, 100})->Args({1, 75})->Args({1, 50})->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// Tracks of 25 to 500 pieces from the track builder, with the gameplay scene's sky, sun and fog and its
// camera where the follow camera is at the spawn. The track's meshes only: what the level adds to the
// renderer's work. The goal: the render cost at the car stays within 1.3x of the 25-piece track's.
double pieces25FrameMs = 0;

bool trackView(int pieces, std::string& error) {
    if (gameView && gameViewKind == 100 + pieces) return true;
    dropFixtures();
    gameView = std::make_unique<GameView>();
    gameViewKind = 100 + pieces;
    GameView& v = *gameView;
    if (!v.error.empty()) { error = v.error; return false; }
    Engine& e = *v.game->engine;
    game::track::BuiltLevel built;
    if (!game::track::buildLevel("bench.track.json", bench::generatedTrack(pieces), 1, built, error)) return false;
    // Only what is drawn: the colliders, triggers and scripts of the level stay out.
    std::function<void(nlohmann::json&)> keepMeshes = [&](nlohmann::json& o) {
        if (o.contains("components")) {
            nlohmann::json kept = nlohmann::json::array();
            for (auto& c : o["components"])
                if (c.value("class", "") == "MeshRenderer") kept.push_back(c);
            o["components"] = kept;
        }
        if (o.contains("children"))
            for (auto& ch : o["children"]) keepMeshes(ch);
    };
    keepMeshes(built.level);
    auto store = std::make_unique<Scene>("track store", -1);
    LoadContext ctx("bench.track.json", e.assets());
    auto root = buildObject(built.level, store.get(), ctx, error);
    if (!root || !ctx.resolve({root.get()}, error)) return false;
    SceneObject* rootPtr = root.get();
    store->adoptRoot(std::move(root));
    Template tpl("bench track", std::move(store), rootPtr);
    e.scenes().setActive(std::make_unique<Scene>("bench", 1));
    Scene& s = *e.scenes().active();
    SceneObject* sky = s.create("Sky");
    sky->addComponent<SkyBox>()->material = mat("sky_day");
    sky->getComponent<SkyBox>()->awake();
    auto* env = sky->addComponent<Environment>();
    env->fogStart = 140;
    env->fogEnd = 650;
    SceneObject* sun = s.create("Sun");
    sun->transform().setEulerAngles({50, -35, 0});
    auto* light = sun->addComponent<Light>();
    light->shadowDistance = 80;
    light->shadowStrength = 0.55f;
    instantiate(tpl, {0, 0, 0}, Quat{});
    SceneObject* cam = s.create("Camera");
    cam->transform().setPosition({0, 14.5f, -9});
    cam->transform().setEulerAngles({14, 0, 0});
    auto* c = cam->addComponent<Camera>();
    c->fieldOfView = 50;
    c->nearClip = 0.2f;
    c->farClip = 1600;
    for (int i = 0; i < 3; ++i) v.game->host->step(1.0f / 60);
    return true;
}

void BM_RenderTrackPieces(benchmark::State& state) {
    const int pieces = int(state.range(0));
    std::string err;
    if (!trackView(pieces, err)) { state.SkipWithError(err.c_str()); return; }
    GameView& v = *gameView;
    double wall = 0, cpu = 0, submitCpu = 0;
    long frames = 0;
    // The whole process's CPU, the rasteriser's threads included: on a shared machine far steadier than
    // the frame's wall time, which waits for cores other work holds.
    auto processMs = [] {
        timespec ts{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
        return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) * 1e-6;
    };
    const double process0 = processMs();
    for (auto _ : state) {
        double w = 0, c = 0;
        v.draw(w, c);
        wall += w;
        cpu += c;
        submitCpu += v.renderer->stats().submitCpuMs;
        ++frames;
    }
    const double processCpu = processMs() - process0;
    putFrameCounters(state, v, frames, wall, cpu, submitCpu);
    state.counters["process_cpu_ms"] = frames > 0 ? processCpu / double(frames) : 0;
    const double ms = wall / double(std::max(1L, frames));
    if (pieces == 25) pieces25FrameMs = ms;
    char label[128];
    if (pieces25FrameMs > 0) {
        const double ratio = ms / pieces25FrameMs;
        state.counters["over_25_pieces"] = ratio;
        std::snprintf(label, sizeof label, "%.2fx the 25-piece frame, goal <= 1.3x: %s", ratio, ratio <= 1.3 ? "met" : "not met");
    } else {
        std::snprintf(label, sizeof label, "the 25-piece track is the base");
    }
    state.SetLabel(label);
}
BENCHMARK(BM_RenderTrackPieces)->Arg(25)->Arg(100)->Arg(250)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void dropFixtures() {
    synthetic.reset();
    gameView.reset();
    gameViewKind = -1;
}
#else
void dropFixtures() { synthetic.reset(); }
#endif

}  // namespace

// The fixtures go before the process's own teardown (SDL and the GL driver).
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    dropFixtures();
    benchmark::Shutdown();
    return 0;
}
