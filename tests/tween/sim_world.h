// Test fixture shared by the tween, path, audio and animation tests: an engine with a fresh live scene,
// scenes built from JSON text, and a tiny component whose operation counts calls (for event bindings).
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/io/registry.h"
#include "engine/io/scene_file.h"

namespace simtest {

class Counter : public sky::Component {
public:
    int count = 0;
    void bump() { ++count; }
    static void reflect(sky::ClassBuilder<Counter>& b) { b.field("count", &Counter::count).op("bump", &Counter::bump); }
};

inline sky::Binding bindingTo(sky::Component* target, const char* op) {
    sky::Binding b;
    b.target = target;
    b.call = op;
    return b;
}

struct World {
    std::unique_ptr<sky::Engine> engine;
    sky::Scene* scene = nullptr;

    explicit World(bool headless = true) {
        sky::EngineConfig c;
        c.headless = headless;
        engine = std::make_unique<sky::Engine>(c, std::make_unique<sky::TestPlatform>());
        engine->log().setEcho(false);
        sky::Registry::get().add<Counter>("Counter");
        engine->scenes().setActive(std::make_unique<sky::Scene>("test", 1));
        scene = engine->scenes().active();
    }
    void frames(int n, float dt = 1.0f / 60) {
        for (int i = 0; i < n; ++i) engine->frame(dt);
    }
    sky::SceneObject* find(const char* path) const { return engine->scenes().active()->findByPath(path); }

    // Builds a scene from JSON text ({"objects": [...]}) and makes it active. Returns the load error, or "".
    std::string loadScene(const std::string& jsonText) {
        namespace fs = std::filesystem;
        fs::path dir = fs::temp_directory_path() / ("sky_sim_" + std::to_string(::getpid()));
        fs::create_directories(dir / "scenes");
        std::ofstream(dir / "scenes/inline.json") << jsonText;
        std::string keep = engine->assets().dir();
        engine->assets().setDir(dir.string());
        std::string err;
        auto s = sky::SceneBuilder::buildNow("scenes/inline.json", 1, engine->assets(), err);
        engine->assets().setDir(keep);
        fs::remove_all(dir);
        if (!s) return err.empty() ? "failed" : err;
        engine->scenes().setActive(std::move(s));
        scene = engine->scenes().active();
        return "";
    }
    bool logged(const std::string& part) const {
        for (auto& l : engine->log().lines())
            if (l.text.find(part) != std::string::npos) return true;
        return false;
    }
};

}  // namespace simtest
