// The names the game switches scenes by are the shipped build list's, with the menu scene first.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/io/assets.h"
#include "game/state/scene_names.h"

TEST(SceneNames, AreTheBuildListsWithTheMenuFirst) {
    sky::Engine engine;
    std::string err;
    ASSERT_TRUE(engine.scenes().loadBuildList(engine.assets().pathOf("build.json"), err)) << err;
    EXPECT_EQ(engine.scenes().buildIndexOf(game::scenes::Menu), 0);
    EXPECT_GT(engine.scenes().buildIndexOf(game::scenes::Gameplay), 0);
}
