// A real engine (test platform, in-memory store, null audio) with the interface, tween and menu classes
// registered, and helpers to build the menu's objects in code: panels, labels, level buttons and a
// template. data/ holds the build list and the level catalogue (twenty levels) the scripts read.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/audio_module.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/io/registry.h"
#include "engine/io/template.h"
#include "engine/store/pref_store.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_register.h"
#include "game/common/setting_switch.h"
#include "game/menu/register_menu.h"
#include "game/state/cross_scene_flags.h"
#include "game/state/keys.h"

namespace menutest {

namespace keys = game::keys;

struct World {
    sky::Engine eng;
    sky::Scene* scene = nullptr;

    explicit World(bool developer = false) : eng(config(developer), std::make_unique<sky::TestPlatform>()) {
        sky::AudioOptions audio;
        audio.backend = sky::AudioOptions::Backend::Null;
        sky::installAudio(eng, audio);
        sky::registerAudioComponents();
        sky::registerUiComponents();
        sky::registerTweenComponents();
        game::registerCommonComponents();
        game::registerMenuComponents();
        sky::AudioListener::setGlobalVolume(0.5f);
        std::string err;
        EXPECT_TRUE(eng.scenes().loadBuildList(eng.assets().pathOf("build.json"), err)) << err;
        auto s = std::make_unique<sky::Scene>("menu", 0);
        scene = s.get();
        eng.scenes().setActive(std::move(s));
    }

    static sky::EngineConfig config(bool developer) {
        sky::EngineConfig c;
        c.headless = true;
        c.developer = developer;
        c.assetsDir = SKY_TEST_DATA;
        return c;
    }

    sky::PrefStore& prefs() { return eng.prefs(); }
    sky::TestPlatform& platform() { return static_cast<sky::TestPlatform&>(eng.platform()); }

    sky::SceneObject* make(const std::string& name, sky::SceneObject* parent = nullptr, bool active = true) {
        auto* o = scene->create(name, parent);
        o->setActive(active);
        return o;
    }
    sky::Text* labelOn(sky::SceneObject* parent, const std::string& name, bool active = true) {
        auto* o = make(name, parent, active);
        o->addComponent<sky::UiRect>();
        return o->addComponent<sky::Text>();
    }
    // A component of a registered class, created through the registry as a scene file would.
    template <class T>
    T* add(sky::SceneObject* o, std::string_view cls) {
        auto c = sky::Registry::get().create(cls);
        return static_cast<T*>(o->attach(std::move(c)));
    }

    void frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) eng.frame(dt);
    }
    void seconds(float s) { frames(static_cast<int>(s * 60.0f + 0.5f)); }
    size_t logCount(std::string_view line) { return eng.log().count(line); }
    bool logHas(std::string_view part) {
        for (auto& l : eng.log().lines())
            if (l.text.find(part) != std::string::npos) return true;
        return false;
    }
};

// A fresh run: no flag holder yet, no registered controllers from an earlier test.
inline void freshStatics() { game::dontDestroyOnLoad::instance.reset(); }

}  // namespace menutest
