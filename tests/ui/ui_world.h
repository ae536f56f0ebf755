// Test fixture for the interface: an engine with the interface module, a test platform whose screen size
// the test picks, scripted pointers fed through the frame's input step, and small probe components.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/io/registry.h"
#include "engine/ui/color_picker.h"
#include "engine/ui/pointer_target.h"
#include "engine/ui/ui_module.h"
#include "engine/ui/ui_rect.h"

namespace uitest {

// Counts the calls a binding makes.
class ClickProbe : public sky::Component {
public:
    int clicks = 0;
    std::string lastArg;
    sky::Ref<sky::ColorPickerWidget> picker;
    sky::Color seen{-1, -1, -1, -1};

    void hit() { ++clicks; }
    void hitWith(std::string a) { ++clicks; lastArg = std::move(a); }
    void readPicker() { if (auto* p = picker.get()) seen = p->color; }

    static void reflect(sky::ClassBuilder<ClickProbe>& b) {
        b.field("picker", &ClickProbe::picker)
            .op("hit", &ClickProbe::hit)
            .op("hitWith", &ClickProbe::hitWith)
            .op("readPicker", &ClickProbe::readPicker);
    }
};

// Records the pointer events it receives, like the touch driving controls do.
class PointerProbe : public sky::Component, public sky::PointerTarget {
public:
    std::vector<std::string> events;
    void onPointerDown(const sky::PointerEvent& e) override { events.push_back("down" + std::to_string(e.pointerId)); }
    void onPointerDrag(const sky::PointerEvent& e) override { events.push_back("drag" + std::to_string(e.pointerId)); }
    void onPointerUp(const sky::PointerEvent& e) override {
        events.push_back(std::string(e.inside ? "up" : "upOutside") + std::to_string(e.pointerId));
    }
};

struct UiWorld {
    sky::Engine engine;
    sky::TestPlatform* platform;
    std::vector<std::function<void(sky::Input&)>> queued;
    std::filesystem::path dir;

    explicit UiWorld(int width = 1280, int height = 720)
        : engine(sky::EngineConfig{}, std::make_unique<sky::TestPlatform>()) {
        engine.log().setEcho(false);
        platform = static_cast<sky::TestPlatform*>(&engine.platform());
        setScreen(width, height);
        sky::installUi(engine);
        sky::Registry::get().add<ClickProbe>("ClickProbe");
        engine.pollInput = [this](sky::Input& in) {
            auto q = std::move(queued);
            queued.clear();
            for (auto& f : q) f(in);
        };
        engine.scenes().setActive(std::make_unique<sky::Scene>("ui", 1));
    }
    ~UiWorld() {
        if (!dir.empty()) std::filesystem::remove_all(dir);
    }

    sky::Scene& scene() { return *engine.scenes().active(); }
    sky::SceneObject* at(const std::string& path) { return scene().findByPath(path); }
    sky::UiModule& ui() { return *engine.module<sky::UiModule>(); }
    void setScreen(int w, int h) { platform->setScreen({w, h, 1.0f}); }
    void frames(int n = 1) {
        for (int i = 0; i < n; ++i) engine.frame(1.0f / 60);
    }

    // Loads a scene file's "objects" list (JSON text) as the active scene, through the real loader.
    void load(const std::string& objectsJson) {
        dir = std::filesystem::temp_directory_path() / ("sky_ui_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "scenes");
        std::ofstream(dir / "scenes/ui.json") << "{\"name\": \"ui\", \"objects\": " << objectsJson << "}";
        engine.assets().setDir(dir.string());
        engine.scenes().setBuildList({{"ui", "scenes/ui.json"}});
        std::string err;
        ASSERT_TRUE(engine.scenes().loadSceneNow(0, err)) << err;
    }

    // Scripted pointers, applied at the next frame's input step.
    void down(int64_t id, sky::Vec2 p) { queued.push_back([=](sky::Input& in) { in.pointerDown(id, p, id != 0); }); }
    void move(int64_t id, sky::Vec2 p) { queued.push_back([=](sky::Input& in) { in.pointerMove(id, p, id != 0); }); }
    void up(int64_t id, sky::Vec2 p) { queued.push_back([=](sky::Input& in) { in.pointerUp(id, p, id != 0); }); }
    void type(std::string text) { queued.push_back([=](sky::Input& in) { in.addText(text); }); }
    void key(std::string name) {
        queued.push_back([=](sky::Input& in) { in.pressKey(name); in.releaseKey(name); });
    }
    // A mouse click at a screen position: down in one frame, up in the next.
    void tap(sky::Vec2 p) {
        down(0, p);
        frames();
        up(0, p);
        frames();
    }
    // Screen-pixel centre of an object's rect after the last layout.
    sky::Vec2 centreOf(const std::string& path) {
        return at(path)->getComponent<sky::UiRect>()->screenRect().centre();
    }
};

}  // namespace uitest
