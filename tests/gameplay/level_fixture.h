// The test gameplay scene (data/scenes/gameplay_test.json: a GameManager with every field filled, two
// car templates, a level template) loaded into a real engine with physics, audio, tweens and the rest.
// Level's constructor writes the given preferences, loads the scene, lets the test set fields, and runs
// the first frame (the start-up). Helpers look objects up by path and run frames of 1/60 s.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/anim/animator.h"
#include "engine/audio/audio_module.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/path/path_follower.h"
#include "engine/physics/physics_module.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/material.h"
#include "engine/render/render_components.h"
#include "engine/store/pref_store.h"
#include "engine/tween/tween.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_register.h"
#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/vehicle_module.h"
#include "engine/vehicle/vehicle_settings.h"
#include "game/gameplay/car_collision_controller.h"
#include "game/gameplay/game_manager.h"
#include "game/gameplay/register_gameplay.h"
#include "game/state/keys.h"

namespace gameplaytest {

namespace keys = game::keys;

inline sky::EngineConfig testConfig() {
    sky::EngineConfig c;
    c.headless = true;
    c.assetsDir = SKY_TEST_DATA;
    return c;
}

// Every module the gameplay scripts stand on, as the game installs them.
inline void installModules(sky::Engine& eng) {
    sky::installPhysics(eng);
    sky::installVehicle(eng);
    sky::AudioOptions audio;
    audio.backend = sky::AudioOptions::Backend::Null;
    sky::installAudio(eng, audio);
    sky::registerAudioComponents();
    sky::registerUiComponents();
    sky::registerTweenComponents();
    sky::registerAnimComponents();
    sky::registerPathComponents();
    sky::registerRenderComponents();
    sky::registerVehicleComponents();
    game::registerGameplayComponents();
}

inline bool near(sky::Vec3 a, sky::Vec3 b, float tol = 1e-3f) { return (a - b).length() <= tol; }
inline bool near(sky::Quat a, sky::Quat b, float tol = 1e-3f) {
    float d = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
    return d >= 1.0f - tol;
}

// Component-wise, for checks finer than a fraction of a degree.
inline bool sameRotation(sky::Quat a, sky::Quat b, float tol = 1e-5f) {
    auto diff = [](sky::Quat p, sky::Quat q, float sign) {
        return std::fmax(std::fmax(std::fabs(p.x - sign * q.x), std::fabs(p.y - sign * q.y)),
                         std::fmax(std::fabs(p.z - sign * q.z), std::fabs(p.w - sign * q.w)));
    };
    return std::fmin(diff(a, b, 1), diff(a, b, -1)) <= tol;
}

struct Level {
    using Prefs = std::function<void(sky::PrefStore&)>;
    using Fields = std::function<void(game::GameManager&)>;

    sky::Engine eng{testConfig(), std::make_unique<sky::TestPlatform>()};

    explicit Level(const Prefs& prefs = {}, const Fields& fields = {}) {
        installModules(eng);
        sky::VehicleSettings::get() = {};
        sky::AudioListener::setGlobalVolume(1.0f);
        std::string err;
        EXPECT_TRUE(eng.scenes().loadBuildList(eng.assets().pathOf("build.json"), err)) << err;
        if (prefs) prefs(eng.prefs());
        EXPECT_TRUE(eng.scenes().loadSceneNow(1, err)) << err;
        if (fields) fields(gm());
        frames(1);  // start-up runs before the first update
    }

    game::GameManager& gm() { return *game::GameManager::instance; }
    sky::PrefStore& prefs() { return eng.prefs(); }
    sky::Scene& scene() { return *eng.scenes().active(); }
    sky::SceneObject* at(std::string_view path) { return scene().findByPath(path); }
    bool shown(std::string_view path) {
        auto* o = at(path);
        EXPECT_NE(o, nullptr) << path;
        return o && o->activeSelf();
    }
    std::string text(std::string_view path) { return at(path)->getComponent<sky::Text>()->text; }
    sky::SceneObject* car() { return gm().carClone.get(); }
    sky::RigidBody* body() { return gm().carBody(); }
    game::CarCollisionController& handler() { return *car()->getComponent<game::CarCollisionController>(); }
    sky::Vec3 position(std::string_view path) { return at(path)->transform().position(); }

    // A trigger object of the track with the given tag (entered by calling onTriggerEnter).
    sky::SceneObject* trigger(const std::string& tag, const std::string& name = "Trigger") {
        auto* o = scene().create(name);
        o->setTag(tag);
        return o;
    }
    void touch(sky::SceneObject* trigger) { handler().onTriggerEnter(*trigger); }

    void frames(int n) {
        for (int i = 0; i < n; ++i) eng.frame(1.0f / 60.0f);
    }
    void seconds(float s) { frames(static_cast<int>(std::lround(s * 60.0f))); }

    bool logHas(std::string_view part) const {
        for (auto& line : const_cast<sky::Engine&>(eng).log().lines())
            if (line.text.find(part) != std::string::npos) return true;
        return false;
    }
    size_t logCount(std::string_view line) { return eng.log().count(line); }
};

// Preferences for a run of level `index` (level 0 would play the intro, with no car until it ends).
inline Level::Prefs onLevel(int index, Level::Prefs more = {}) {
    return [index, more](sky::PrefStore& p) {
        p.setInt(keys::LevelToPlay, index);
        if (more) more(p);
    };
}

}  // namespace gameplaytest
