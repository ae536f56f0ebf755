// The seam that plays a custom track: "tracks/active" is made by the track builder from the track
// document in memory, a new active track is built afresh (never the cached copy of the one before), and
// the records key is the track's id for a custom track and "level NN" for a built-in level.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/audio/audio_module.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/platform.h"
#include "engine/io/template.h"
#include "engine/physics/physics_module.h"
#include "engine/render/material.h"
#include "engine/render/render_components.h"
#include "engine/tween/tween.h"
#include "engine/anim/animator.h"
#include "engine/path/path_follower.h"
#include "engine/ui/ui_register.h"
#include "engine/vehicle/vehicle_module.h"
#include "game/common/setting_switch.h"
#include "game/gameplay/register_gameplay.h"
#include "game/track/custom_track.h"
#include "tests/common/game_modules.h"

namespace {

nlohmann::json levelDoc(int i) {
    char name[96];
    std::snprintf(name, sizeof name, "%s/levels/level%02d.track.json", SKY_ASSETS_DIR, i);
    std::ifstream in(name);
    std::stringstream ss;
    ss << in.rdbuf();
    return nlohmann::json::parse(ss.str());
}

void registerGame(sky::Engine& eng) {
    skytest::installGameModules(eng);
    sky::registerMaterialAssets();
    game::track::registerTrackTemplates();
}

size_t countObjects(const sky::SceneObject& o) {
    size_t n = 1;
    for (const auto& c : o.children()) n += countObjects(*c);
    return n;
}

TEST(CustomTrack, TheActiveTrackIsMadeFromMemoryAndReplacedWhole) {
    sky::EngineConfig cfg;
    cfg.headless = true;
    cfg.assetsDir = SKY_ASSETS_DIR;
    sky::Engine eng{cfg, std::make_unique<sky::TestPlatform>()};
    registerGame(eng);
    using namespace game::track;

    clearActiveTrack();
    std::string error;
    EXPECT_EQ(recordKey(7), "level 07");
    auto none = eng.assets().get<sky::Template>(kActiveTrackTemplate, &error);
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->ready(&error));
    EXPECT_EQ(error, "no track is active");

    size_t sizes[2] = {};
    for (int level : {3, 0}) {
        setActiveTrack({"ab12", "Mine", "Me", 0, levelDoc(level)});
        EXPECT_EQ(recordKey(7), "ab12");
        auto tpl = eng.assets().get<sky::Template>(kActiveTrackTemplate, &error);
        ASSERT_TRUE(tpl) << error;
        ASSERT_TRUE(tpl->ready(&error)) << error;
        EXPECT_EQ(tpl->root().name(), "Level 99");
        sizes[level == 0] = countObjects(tpl->root());
        ASSERT_NE(activeBuild(), nullptr);
        EXPECT_TRUE(activeBuild()->marker.contains("finish"));
    }
    EXPECT_NE(sizes[0], sizes[1]);  // level 0 was built, not the cached level 3

    auto doc = levelDoc(0);
    doc["pieces"].erase(doc["pieces"].end() - 1);  // no finish
    setActiveTrack({"", "Broken", "", 0, doc});
    EXPECT_EQ(recordKey(0), "");
    EXPECT_EQ(activeBuild(&error), nullptr);
    EXPECT_EQ(error, "Broken.track.json: no finish: end the track with {\"type\": \"finish\"}");
    clearActiveTrack();
}

}  // namespace
