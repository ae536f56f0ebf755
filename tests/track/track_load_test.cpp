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
#include "game/track/track_layout.h"
#include "game/track/track_output.h"
#include "game/track/track_preview.h"
#include "tests/common/game_modules.h"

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
    skytest::installGameModules(eng);
    sky::registerMaterialAssets();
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

// Every object under `o` by its name path: its component classes, its place to the millimetre and, on the
// road (which nothing turns while the frames run), its turn.
void poses(const sky::SceneObject& o, const std::string& path, std::map<std::string, std::string>& out,
           bool road = false) {
    std::string line;
    for (const auto& c : o.components()) line += c->className() + std::string(" ");
    const sky::Vec3 p = o.transform().position();
    const sky::Quat q = o.transform().rotation();
    auto z = [](float v) { return v + 0.0f; };  // no "-0.000"
    char at[160];
    std::snprintf(at, sizeof at, "@%.3f,%.3f,%.3f", z(p.x), z(p.y), z(p.z));
    line += at;
    if (road) {
        std::snprintf(at, sizeof at, " turned %.3f,%.3f,%.3f,%.3f", z(q.x), z(q.y), z(q.z), z(q.w));
        line += at;
    }
    out[path + "/" + o.name()] = line + (o.activeInHierarchy() ? "" : " off");
    road = road || o.name() == "Track" || o.name() == "Rails";
    for (const auto& child : o.children()) poses(*child, path + "/" + o.name(), out, road);
}

// The live preview after a run of edits at the start, in the middle and at the end holds what a fresh
// build of the same track holds; an edit keeps the road boxes before it and moves those after it.
TEST(TrackLoad, ThePreviewKeepsUnchangedRoadAndMatchesAFreshBuild) {
    sky::Engine eng{config(), std::make_unique<sky::TestPlatform>()};
    registerGame(eng);
    std::string error;
    eng.scenes().setActive(std::make_unique<sky::Scene>("editor", 0));
    struct Edit {
        const char* what;
        void (*apply)(nlohmann::json& pieces);
        bool keepsMost;  // most road boxes are kept or moved
    };
    using J = nlohmann::json;
    // Level 3 (coins, checkpoints, water, a windmill) and level 10 (hammers played by a trigger, a platform
    // on a path, a sliding bridge: extras that refer to each other and hold places along the track).
    const std::pair<int, std::vector<Edit>> tracks[] = {
        {3,
         {
             {"first build", [](J&) {}, false},
             {"the same again", [](J&) {}, true},
             {"a straight before the finish", [](J& p) {
                  p.insert(p.end() - 1, J{{"type", "straight"}, {"length", 25}});
              }, true},
             {"that straight longer", [](J& p) { p[p.size() - 2]["length"] = 45; }, true},
             {"a coin row on it", [](J& p) {
                  p.insert(p.end() - 1, J{{"type", "coins"}, {"count", 3}, {"spacing", 6}, {"at", -20}});
              }, true},
             {"the first straight shorter", [](J& p) { p[2]["length"] = 30; }, true},
             {"the added pieces gone", [](J& p) { p.erase(p.end() - 3, p.end() - 1); }, true},
             {"the first curve sharper", [](J& p) { p[3]["angle"] = -80; }, true},
             {"a straight in the middle", [](J& p) {
                  p.insert(p.begin() + 12, J{{"type", "straight"}, {"length", 20}});
              }, true},
             {"the middle curve less sharp", [](J& p) { p[11]["angle"] = 130; }, true},
             {"that straight gone", [](J& p) { p.erase(p.begin() + 12); }, true},
             {"the first ramp steeper", [](J& p) { p[19]["rise"] = 7; }, true},
             {"the last straight shorter", [](J& p) { p[23]["length"] = 10; }, true},
             {"the straight after the first curve gone", [](J& p) { p.erase(p.begin() + 4); }, true},
             {"and back", [](J& p) { p.insert(p.begin() + 4, J{{"type", "straight"}, {"length", 30}}); }, true},
         }},
        {10,
         {
             {"first build", [](J&) {}, false},
             {"the first straight shorter", [](J& p) { p[2]["length"] = 50; }, true},
             {"the first curve sharper", [](J& p) { p[5]["angle"] = 80; }, true},
             {"a straight before the hammers", [](J& p) {
                  p.insert(p.begin() + 3, J{{"type", "straight"}, {"length", 20}});
              }, true},
             {"that straight gone", [](J& p) { p.erase(p.begin() + 3); }, true},
             {"the first ramp steeper", [](J& p) { p[25]["rise"] = 8; }, true},
         }},
    };
    for (const auto& [level, edits] : tracks) {
    SCOPED_TRACE("level " + std::to_string(level));
    char file[64];
    std::snprintf(file, sizeof file, "/levels/level%02d.track.json", level);
    std::ifstream in(std::string(SKY_ASSETS_DIR) + file);
    const nlohmann::json original = nlohmann::json::parse(in);
    for (const bool physics : {true, false}) {
    SCOPED_TRACE(physics ? "with colliders" : "without colliders");
    game::track::TrackPreview preview;
    preview.setPhysics(physics);
    nlohmann::json doc = original;
    auto& pieces = doc["pieces"];
    const size_t n = pieces.size();
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.what);
        e.apply(pieces);
        ASSERT_TRUE(preview.update(doc, error, level)) << error;
        eng.frame(1.0f / 60.0f);  // the replaced objects go at the end of the frame
        if (e.keepsMost) {
            EXPECT_GT(preview.reused() + preview.moved(), 10 * preview.rebuilt());
        }
        game::track::Layout lay("fresh", doc, level);
        lay.run();
        sky::Scene store("template:fresh", -1);
        sky::LoadContext ctx("fresh", eng.assets());
        nlohmann::json tree = game::track::levelTemplate(lay);
        if (!physics) game::track::TrackPreview::stripPhysics(tree);
        auto fresh = sky::buildObject(tree, &store, ctx, error);
        ASSERT_TRUE(fresh && ctx.resolve({fresh.get()}, error)) << error;
        std::map<std::string, std::string> got, want;
        poses(*preview.root(), "", got);
        poses(*fresh, "", want);
        EXPECT_EQ(got.size(), want.size());
        for (const auto& [path, line] : want) EXPECT_EQ(got[path], line) << path;
    }
    EXPECT_EQ(pieces.size(), n);
    if (physics) continue;
    // A track that does not build leaves the preview as it was.
    const size_t objects = preview.root()->children().size();
    pieces.erase(pieces.end() - 1);
    EXPECT_FALSE(preview.update(doc, error, level));
    EXPECT_NE(error.find("no finish"), std::string::npos) << error;
    EXPECT_EQ(preview.root()->children().size(), objects);
    }
    }
}

}  // namespace
