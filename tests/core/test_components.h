// Small components for the core tests: one that records its lifecycle calls into a shared journal.
#pragma once

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/io/registry.h"

namespace skytest {

// One journal for the whole program, made on first use. The World constructor empties it, so a
// test sees just the calls made since its own world was built.
inline std::vector<std::string>& journal() {
    static std::vector<std::string> j;
    return j;
}

class Recorder : public sky::Component {
public:
    std::string label = "r";
    int counter = 0;
    float speed = 0;
    sky::Ref<sky::SceneObject> other;
    sky::Ref<Recorder> peer;
    std::vector<sky::Ref<sky::SceneObject>> items;
    sky::Event onPing;

    // The label is read at the moment of the call: the default gives "r.awake", and a later
    // setLabel changes the entries that follow.
    void awake() override { journal().push_back(label + ".awake"); }
    void onEnable() override { journal().push_back(label + ".onEnable"); }
    void start() override { journal().push_back(label + ".start"); }
    void update() override { journal().push_back(label + ".update"); }
    void onDisable() override { journal().push_back(label + ".onDisable"); }
    void onDestroy() override { journal().push_back(label + ".onDestroy"); }

    void bump() { ++counter; }
    void add(int n) { counter += n; }
    void setLabel(std::string s) { label = std::move(s); }
    void ping() { sky::invokeAll(onPing); }

    // Field names are the keys a scene file uses; op names are what an event's "call" can give, as
    // in "call": "bump".
    static void reflect(sky::ClassBuilder<Recorder>& b) {
        b.field("label", &Recorder::label)
            .field("counter", &Recorder::counter)
            .field("speed", &Recorder::speed)
            .field("other", &Recorder::other)
            .field("peer", &Recorder::peer)
            .field("items", &Recorder::items)
            .field("onPing", &Recorder::onPing)
            .op("bump", &Recorder::bump)
            .op("add", &Recorder::add)
            .op("setLabel", &Recorder::setLabel)
            .op("ping", &Recorder::ping);
    }
};

// Runs for each World, so the same name is registered again whenever a test builds another one.
inline void registerTestComponents() { sky::Registry::get().add<Recorder>("Recorder"); }

// An engine with a fresh live scene.
struct World {
    // Built before the constructor body runs; makeConfig is static because it is called while the
    // World is still under construction.
    sky::Engine engine{makeConfig(), std::make_unique<sky::TestPlatform>()};
    // Not owned: the scene manager holds the scene. Making another scene active does not update
    // this pointer.
    sky::Scene* scene = nullptr;
    World() {
        registerTestComponents();
        journal().clear();
        engine.scenes().setActive(std::make_unique<sky::Scene>("test", 1));
        scene = engine.scenes().active();
    }
    static sky::EngineConfig makeConfig() {
        sky::EngineConfig c;
        c.assetsDir = SKY_TEST_DATA;
        return c;
    }
    // At the default step, 60 frames advance the engine by one second.
    void frames(int n, float dt = 1.0f / 60) {
        for (int i = 0; i < n; ++i) engine.frame(dt);
    }
};

}  // namespace skytest
