// A small garage world for the tests: a real engine with the in-memory store and the simulated ad
// networks, and builders for a car model carrying its appliers (body paint and a "Neon" object with
// its light), its showroom template, and the shop's objects. Every car's paint asset starts white.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/adnet/ad_networks.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/io/template.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/point_light.h"
#include "engine/render/render_components.h"
#include "engine/store/pref_store.h"
#include "engine/tween/tween.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_register.h"
#include "game/ads/ads_script.h"
#include "game/common/setting_switch.h"
#include "game/garage/color_loader.h"
#include "game/garage/register_garage.h"
#include "game/state/keys.h"

namespace garagetest {

namespace keys = game::keys;
using sky::Color;

inline const Color kWhite{1, 1, 1, 1};

// Slot colours: entry k of a car's table is (k/10, car/10, 0.5).
inline Color slotColor(int car, int k) { return {k / 10.0f, car / 10.0f, 0.5f, 1}; }
inline std::vector<Color> slotColors(int car, int n = 8) {
    std::vector<Color> out;
    for (int k = 0; k < n; ++k) out.push_back(slotColor(car, k));
    return out;
}

inline bool sameRgb(Color a, Color b) {
    return std::abs(a.r - b.r) < 1e-5f && std::abs(a.g - b.g) < 1e-5f && std::abs(a.b - b.b) < 1e-5f;
}

struct World : ::testing::Test {
    sky::Engine eng{sky::EngineConfig{}, std::make_unique<sky::TestPlatform>()};
    sky::adnet::AdNetworks* net = nullptr;
    // The shared assets a car's parts draw with before its appliers take their own copies.
    std::vector<sky::MaterialRef> paintAssets, neonAssets;

    void SetUp() override {
        eng.log().setEcho(false);
        sky::registerRenderComponents();
        sky::registerUiComponents();
        sky::registerTweenComponents();
        game::registerAdsComponents();
        game::registerCommonComponents();
        game::registerGarageComponents();
        net = &sky::adnet::install(eng);
        eng.scenes().setActive(std::make_unique<sky::Scene>("menu", 0));
        for (int car = 0; car < 3; ++car) {
            paintAssets.push_back(std::make_shared<sky::Material>());
            neonAssets.push_back(std::make_shared<sky::Material>());
        }
    }
    sky::PrefStore& prefs() { return eng.prefs(); }
    sky::Scene& scene() { return *eng.scenes().active(); }
    void frames(int n = 1) {
        for (int i = 0; i < n; ++i) eng.frame(1.0f / 60);
    }
    void seconds(double s) { frames(int(s * 60 + 0.5)); }
    size_t errorLines() const {
        size_t n = 0;
        for (auto& l : const_cast<sky::Engine&>(eng).log().lines())
            if (l.level == sky::LogLevel::Error) ++n;
        return n;
    }

    // Car `car`: root tagged "Player" > Body (paint part + ColorLoader) and Neon (glow, light, NeonColorLoader).
    sky::SceneObject* buildCar(sky::Scene& into, int car, int paintEntries = 8, int neonEntries = 8) {
        auto* root = into.create("Car" + std::to_string(car));
        root->setActive(false);  // fields first, then the components wake, as a scene load does
        root->setTag("Player");
        auto* body = into.create("Body", root);
        body->addComponent<sky::MeshRenderer>()->material = paintAssets[size_t(car)];
        auto* paint = body->addComponent<game::ColorLoader>();
        paint->Colors = slotColors(car, paintEntries);
        paint->mat = paintAssets[size_t(car)];
        paint->CarID = std::to_string(car);
        paint->CurrentPaltterColor = {0.9f, 0.9f, 0.1f, 1};
        auto* neon = into.create("Neon", root);
        neon->setTag("Neon");
        neon->addComponent<sky::MeshRenderer>()->material = neonAssets[size_t(car)];
        neon->addComponent<sky::PointLight>();
        auto* glow = neon->addComponent<game::NeonColorLoader>();
        glow->Colors = slotColors(car + 5, neonEntries);
        glow->mat = neonAssets[size_t(car)];
        glow->CarID = std::to_string(car);
        root->setActive(true);
        return root;
    }
    // A car placed in the active scene, started (its appliers acted).
    sky::SceneObject* spawnCar(int car, int paintEntries = 8, int neonEntries = 8) {
        auto* root = buildCar(scene(), car, paintEntries, neonEntries);
        frames(2);
        return root;
    }
    // The showroom template of a car, as the carousel copies it.
    sky::TemplateRef carTemplate(int car) {
        auto store = std::make_unique<sky::Scene>("template", -1);
        auto* root = buildCar(*store, car);
        return std::make_shared<sky::Template>("cars/showroom_car" + std::to_string(car), std::move(store), root);
    }

    static Color bodyOf(sky::SceneObject* car) { return car->getComponentInChildren<game::ColorLoader>(true)->paint(); }
    static Color neonOf(sky::SceneObject* car) {
        return car->getComponentInChildren<game::NeonColorLoader>(true)->mat->color;
    }
    static Color lightOf(sky::SceneObject* car) { return car->getComponentInChildren<sky::PointLight>(true)->color; }
};

}  // namespace garagetest
