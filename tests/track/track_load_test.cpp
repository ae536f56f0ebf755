// The level templates made at load: "levels/levelNN" through the template loader is the track builder's
// level, every object and component read (fields, references, validation) with the game's components
// registered, made ahead on a worker or at the first copy alike; a bad track file gives the loader's
// one-line reason naming the track file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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
#include "game/track/level_templates.h"
#include "game/track/track_builder.h"

namespace {

namespace fs = std::filesystem;

sky::EngineConfig config(const std::string& assets = SKY_ASSETS_DIR) {
    sky::EngineConfig c;
    c.headless = true;
    c.assetsDir = assets;
    return c;
}

// Objects per name path and their component classes, for comparing two trees.
void shape(const sky::SceneObject& o, const std::string& path, std::map<std::string, std::string>& out) {
    std::string classes;
    for (const auto& c : o.components()) classes += c->className() + std::string(" ");
    out[path + "/" + o.name()] = classes;
    for (const auto& child : o.children()) shape(*child, path + "/" + o.name(), out);
}

void registerGame(sky::Engine& eng) {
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
    game::track::registerLevelTemplates();
}

TEST(TrackLoad, LevelTemplatesAreMadeFromTheirTrackFiles) {
    sky::Engine eng{config(), std::make_unique<sky::TestPlatform>()};
    registerGame(eng);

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
        auto made = eng.assets().get<sky::Template>(name, &error);
        ASSERT_TRUE(made) << error;
        if (i % 2 == 0) made->prefetch();  // half of them made ahead on a worker
        ASSERT_TRUE(made->ready(&error)) << error;
        std::map<std::string, std::string> got, want;
        shape(made->root(), "", got);
        shape(*root, "", want);
        EXPECT_EQ(got.size(), want.size());
        EXPECT_TRUE(got == want);
    }
    std::string error;
    EXPECT_FALSE(eng.assets().get<sky::Template>("levels/level20", &error));
    EXPECT_EQ(error, "levels/level20.track.json: no such file to make template \"levels/level20\" from");
    EXPECT_FALSE(eng.assets().get<sky::Template>("levels/overview", &error));
    EXPECT_EQ(error, "template \"levels/overview\": no such template");
}

TEST(TrackLoad, ABadTrackFileFailsNamingTheTrackFileAndPiece) {
    const fs::path assets = fs::path(testing::TempDir()) / "track_load_bad";
    fs::remove_all(assets);
    fs::create_directories(assets / "levels");
    fs::copy_file(fs::path(SKY_TRACK_BAD) / "unknown_piece.track.json", assets / "levels" / "level00.track.json");
    sky::Engine eng{config(assets.string()), std::make_unique<sky::TestPlatform>()};
    registerGame(eng);
    std::string error;
    auto made = eng.assets().get<sky::Template>("levels/level00", &error);
    ASSERT_TRUE(made) << error;
    EXPECT_FALSE(made->ready(&error));
    EXPECT_EQ(error, "levels/level00.track.json: piece 7: unknown piece 'spiral'");
    fs::remove_all(assets);
}

}  // namespace
