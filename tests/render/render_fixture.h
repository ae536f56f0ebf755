// Shared set-up of the render tests: an offscreen window (skips when no GL context can be made at all),
// an engine with the renderer and window attached, an empty live scene and helpers to add objects.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/engine.h"
#include "engine/store/pref_store.h"
#include "engine/render/camera.h"
#include "engine/render/environment.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_components.h"
#include "engine/render/renderer.h"
#include "engine/render/screenshot.h"
#include "engine/window/window.h"

namespace sky::test {

struct Rgb {
    int r, g, b;
};

class RenderTest : public ::testing::Test {
protected:
    static constexpr int kW = 320, kH = 180;

    void SetUp() override {
        WindowDef def;
        def.offscreen = true;
        def.width = kW;
        def.height = kH;
        std::string err;
        window = Window::create(def, err);
        if (!window) GTEST_SKIP() << "no GL context: " << err;
        startEngine();
    }
    // A fresh engine with the renderer on the same window (a new run, as far as the renderer knows).
    void startEngine() {
        eng.reset();
        EngineConfig cfg;
        cfg.assetsDir = SKY_ASSETS_DIR;
        eng = std::make_unique<Engine>(cfg, std::make_unique<TestPlatform>());
        eng->log().setEcho(false);
        registerRenderComponents();
        registerMaterialAssets();
        renderer = &installRenderer(*eng, *window);
        window->attach(*eng);
        eng->scenes().setActive(std::make_unique<Scene>("test", 1));
        SkySettings::skyMaterial().reset();
    }
    void TearDown() override {
        SkySettings::skyMaterial().reset();
        eng.reset();
        window.reset();
    }

    Scene& scene() { return *eng->scenes().active(); }

    Camera* addCamera(Vec3 pos, Vec3 euler = {}) {
        SceneObject* o = scene().create("Camera");
        o->transform().setPosition(pos);
        o->transform().setEulerAngles(euler);
        return o->addComponent<Camera>();
    }
    // A plain colour material (unlit ones make pixel checks exact).
    static MaterialRef colour(Color c, bool unlit = false) {
        auto m = std::make_shared<Material>();
        m->color = c;
        m->unlit = unlit;
        return m;
    }
    MeshRenderer* addMesh(MeshShape shape, Vec3 pos, Vec3 size, MaterialRef mat, int layer = 0) {
        SceneObject* o = scene().create("Mesh");
        o->transform().setPosition(pos);
        o->setLayer(layer);
        auto* mr = o->addComponent<MeshRenderer>();
        mr->shape = shape;
        mr->size = size;
        mr->material = std::move(mat);
        return mr;
    }
    // One flat sky colour, no clouds, so the sky's pixels are known.
    static MaterialRef flatSky(Color c) {
        auto m = std::make_shared<Material>();
        m->isSky = true;
        m->skyTop = m->skyHorizon = m->skyBottom = c;
        m->floats["_Clouds"] = 0;
        return m;
    }
    // A sun behind a camera that looks along +z, so no sun glow lands in view.
    void addSunBehind() {
        SceneObject* o = scene().create("Sun");
        o->transform().setEulerAngles({45, 0, 0});
        o->addComponent<Light>();
    }

    bool grab() {
        std::string err;
        bool ok = readFrame(pixels, width, height, err);
        EXPECT_TRUE(ok) << err;
        return ok;
    }
    Rgb at(int x, int y) const {
        const uint8_t* p = &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4];
        return {p[0], p[1], p[2]};
    }
    static bool near(Rgb a, Rgb b, int tol) {
        return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
    }
    static Rgb rgb(Color c) { return {int(std::lround(c.r * 255)), int(std::lround(c.g * 255)), int(std::lround(c.b * 255))}; }

    std::unique_ptr<Window> window;
    std::unique_ptr<Engine> eng;
    Renderer* renderer = nullptr;
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
};

inline std::ostream& operator<<(std::ostream& os, Rgb c) { return os << "(" << c.r << "," << c.g << "," << c.b << ")"; }

}  // namespace sky::test
