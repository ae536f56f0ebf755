// A level built by the track builder goes through the template loader as the committed file does:
// every object and component is read (fields, references, validation) with the game's components
// registered, and the tree has the same objects and components as the committed template's.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "engine/anim/animator.h"
#include "engine/audio/audio_module.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/platform.h"
#include "engine/io/load_context.h"
#include "engine/io/scene_file.h"
#include "engine/io/template.h"
#include "engine/path/path_follower.h"
#include "engine/physics/physics_module.h"
#include "engine/render/material.h"
#include "engine/render/render_components.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui_register.h"
#include "engine/vehicle/vehicle_module.h"
#include "game/common/setting_switch.h"
#include "game/gameplay/register_gameplay.h"
#include "game/track/track_builder.h"

namespace {

sky::EngineConfig config() {
    sky::EngineConfig c;
    c.headless = true;
    c.assetsDir = SKY_ASSETS_DIR;
    return c;
}

// Objects per name path and their component classes, for comparing two trees.
void shape(const sky::SceneObject& o, const std::string& path, std::map<std::string, std::string>& out) {
    std::string classes;
    for (const auto& c : o.components()) classes += c->className() + std::string(" ");
    out[path + "/" + o.name()] = classes;
    for (const auto& child : o.children()) shape(*child, path + "/" + o.name(), out);
}

TEST(TrackLoad, BuiltLevelsLoadAsTheirCommittedTemplates) {
    sky::Engine eng{config(), std::make_unique<sky::TestPlatform>()};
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
    sky::registerMaterialAssets();
    sky::registerVehicleComponents();
    game::registerCommonComponents();
    game::registerGameplayComponents();

    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE("level " + std::to_string(i));
        char name[64];
        std::snprintf(name, sizeof name, "%s/levels/level%02d.track.json", SKY_ASSETS_DIR, i);
        game::track::BuiltLevel built;
        std::string error;
        ASSERT_TRUE(game::track::buildLevelFile(name, i, built, error)) << error;

        sky::Scene store("template:built", -1);
        sky::LoadContext ctx("built.json", eng.assets());
        auto root = sky::buildObject(built.level, &store, ctx, error);
        ASSERT_TRUE(root) << error;
        ASSERT_TRUE(ctx.resolve({root.get()}, error)) << error;
        ASSERT_TRUE(sky::validateTree(*root, "built.json", error)) << error;

        std::snprintf(name, sizeof name, "levels/level%02d", i);
        auto committed = eng.assets().get<sky::Template>(name, &error);
        ASSERT_TRUE(committed && committed->ready(&error)) << error;
        std::map<std::string, std::string> got, want;
        shape(*root, "", got);
        shape(committed->root(), "", want);
        EXPECT_EQ(got.size(), want.size());
        EXPECT_TRUE(got == want);
    }
}

}  // namespace
