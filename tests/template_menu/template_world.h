// A real engine for the template menu tests: null audio, the interface and template classes registered,
// and a build list of three empty scenes (data/scenes: "menu" at index 0, "Garage", "Day_Car") so loads by
// name and index really switch. The test platform records what it is asked. Frames are 1/60 s.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/audio/audio_module.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/store/pref_store.h"
#include "engine/ui/ui_register.h"
#include "game/template_menu/register_template_menu.h"
#include "game/state/keys.h"

namespace templatetest {

namespace keys = game::keys;

inline sky::EngineConfig config(bool developer) {
    sky::EngineConfig c;
    c.headless = true;
    c.developer = developer;
    c.assetsDir = SKY_TEST_DATA;
    return c;
}

struct World {
    sky::TestPlatform* platform;
    sky::Engine eng;

    explicit World(const std::string& sceneName = "Day_Car", bool developer = false)
        : World(std::make_unique<sky::TestPlatform>(), sceneName, developer) {}

    sky::Scene& scene() { return *eng.scenes().active(); }
    sky::SceneObject* make(const std::string& name, sky::SceneObject* parent = nullptr) {
        return scene().create(name, parent);
    }
    void frames(int n = 1) {
        for (int i = 0; i < n; ++i) eng.frame(1.0f / 60);
    }
    void seconds(float s) { frames(static_cast<int>(s * 60.0f + 0.5f)); }
    void press(const char* key) {
        eng.input().queueKeyTap(key);
        frames(1);
    }
    size_t logLines() { return eng.log().lines().size(); }
    size_t linesStartingWith(std::string_view prefix) {
        size_t n = 0;
        for (const auto& line : eng.log().lines()) n += line.text.rfind(prefix, 0) == 0;
        return n;
    }
    std::string sceneName() { return eng.scenes().active() ? eng.scenes().active()->name() : ""; }

private:
    World(std::unique_ptr<sky::TestPlatform> p, const std::string& sceneName, bool developer)
        : platform(p.get()), eng(config(developer), std::move(p)) {
        eng.log().setEcho(false);
        sky::AudioOptions audio;
        audio.backend = sky::AudioOptions::Backend::Null;
        sky::installAudio(eng, audio);
        sky::registerAudioComponents();
        sky::registerUiComponents();
        game::registerTemplateMenuComponents();
        eng.scenes().setBuildList({{"menu", "scenes/menu.json"},
                                   {"Garage", "scenes/garage.json"},
                                   {"Day_Car", "scenes/day_car.json"}});
        eng.scenes().setActive(std::make_unique<sky::Scene>(sceneName, eng.scenes().buildIndexOf(sceneName)));
    }
};

}  // namespace templatetest
