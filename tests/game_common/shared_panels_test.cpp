// The pieces the menu and the level share: a random tile of a list (every tile hidden but the drawn one,
// an empty list drawing nothing) and the rate-us stars (lighting one plays its tween, a reset whitens and
// rewinds the row and lights the first), with dead entries and bad indices on a live engine.
#include <gtest/gtest.h>

#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "game/common/random_tile.h"
#include "game/common/rate_stars.h"
#include "game/common/scene_helpers.h"
#include "sim_world.h"

namespace {

const sky::Color kGold{1, 0.8f, 0.2f, 1};

struct Row : simtest::World {
    // Makes objects named by prefix and number, such as Tile0 and Tile1. With stars set, each also
    // gets a white image and a tween that turns it gold over 0.25 seconds.
    game::ObjectList make(const char* prefix, int count, bool stars = false) {
        game::ObjectList list;
        for (int i = 0; i < count; ++i) {
            auto* o = scene->create(prefix + std::to_string(i));
            if (stars) {
                o->addComponent<sky::Image>()->color = sky::Color::white();
                sky::TweenDef fill;
                fill.id = "star_fill";
                fill.property = sky::TweenProperty::ImageColor;
                fill.toColor = kGold;
                fill.duration = 0.25f;
                o->addComponent<sky::TweenComponent>()->tweens = {fill};
            }
            list.push_back(o);
        }
        return list;
    }
    static int shown(const game::ObjectList& list) {
        int n = 0;
        // alive() is tested first, so a reference to a destroyed object is never followed and
        // counts as not shown.
        for (auto& o : list) n += o.alive() && o->activeSelf() ? 1 : 0;
        return n;
    }
    static bool playing(const game::ObjectRef& star) {
        return star->getComponent<sky::TweenComponent>()->isPlaying();
    }
};

TEST(RandomTile, ShowsExactlyTheDrawnTileOfAnyListAndNothingOfAnEmptyOne) {
    // A new world for each size. Repeated draws on the same list also check that the tile shown by
    // the draw before is hidden again.
    for (int count : {0, 1, 4}) {
        SCOPED_TRACE(count);
        Row w;
        auto tiles = w.make("Tile", count);
        for (int draw = 0; draw < 20; ++draw) {
            const int r = game::showRandomTile(tiles);
            if (count == 0) {
                EXPECT_EQ(r, -1);
                continue;
            }
            ASSERT_GE(r, 0);
            ASSERT_LT(r, count);
            EXPECT_TRUE(tiles[static_cast<size_t>(r)]->activeSelf());
            EXPECT_EQ(Row::shown(tiles), 1);
        }
    }
}

TEST(RandomTile, ADeadTileIsPassedOverAndStillDrawnLikeTheOthers) {
    Row w;
    auto tiles = w.make("Tile", 3);
    sky::destroy(tiles[1].get());
    // The destroy is carried out by running a frame. The list keeps its three entries, with the
    // middle one now dead.
    w.frames(1);
    bool drewDead = false;
    // With three equally likely tiles, the chance of missing index 1 in 60 draws is (2/3)^60,
    // about 3 in 100 billion.
    for (int draw = 0; draw < 60; ++draw) {
        const int r = game::showRandomTile(tiles);
        drewDead = drewDead || r == 1;
        // Drawing the dead tile still hides the others, so nothing is shown in that round.
        EXPECT_EQ(Row::shown(tiles), r == 1 ? 0 : 1);
    }
    EXPECT_TRUE(drewDead);
}

TEST(RateStars, LightingPlaysThatStarsTweenAndAResetWhitensTheRowAndLightsTheFirst) {
    Row w;
    auto stars = w.make("Star", 5, true);
    // Indices count from 0, so this lights the second to fourth stars and leaves the first and
    // last alone.
    for (int n : {1, 2, 3}) game::lightStar(stars, n);
    EXPECT_FALSE(Row::playing(stars[0]));
    EXPECT_TRUE(Row::playing(stars[3]));
    EXPECT_FALSE(Row::playing(stars[4]));
    w.frames(30);
    // Blue tells the colours apart best: it goes from 1 in white to 0.2 in gold, while red is 1 in
    // both.
    EXPECT_NEAR(stars[2]->getComponent<sky::Image>()->color.b, kGold.b, 1e-4);  // lit: gold

    game::resetStars(stars);
    for (size_t i = 0; i < stars.size(); ++i) {
        SCOPED_TRACE(i);
        // Star 0 is white as well although its tween has just started, because no frame has run
        // since the reset.
        EXPECT_EQ(stars[i]->getComponent<sky::Image>()->color, sky::Color::white());
        EXPECT_EQ(Row::playing(stars[i]), i == 0);
    }
}

TEST(RateStars, AnIndexOutsideTheRowOrADeadStarIsSkipped) {
    Row w;
    auto stars = w.make("Star", 2, true);
    sky::destroy(stars[0].get());
    w.frames(1);
    game::lightStar(stars, 5);
    game::lightStar(stars, -1);
    // The message is counted exactly, so index 5 must be reported once and the lookup of -1 must
    // not add a second copy of it.
    EXPECT_EQ(w.engine->log().count("index 5 is out of range for list 'stars' (2 entries); step skipped — add an "
                                    "entry to the list in the scene"), 1u);
    game::resetStars(stars);  // star 0 is gone: nothing lit, the live star still whitened
    EXPECT_EQ(stars[1]->getComponent<sky::Image>()->color, sky::Color::white());
    EXPECT_FALSE(Row::playing(stars[1]));
    // An empty row still tries to light its first star, which is reported as index 0 out of 0
    // entries.
    game::resetStars({});
    EXPECT_EQ(w.engine->log().count("index 0 is out of range for list 'stars' (0 entries); step skipped — add an "
                                    "entry to the list in the scene"), 1u);
}

}  // namespace

// A link opens once per press burst: a double click on a social link hands the address over once; the
// same address a moment later, or another address at once, opens again.
TEST(OpenLink, OncePerPressBurst) {
    simtest::World w;
    auto& opened = static_cast<sky::TestPlatform&>(w.engine->platform()).openedUrls;
    game::openLink("https://example.com/a");
    w.frames(6);  // 0.1 s: the second press of a double click
    game::openLink("https://example.com/a");
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.com/a"}));
    game::openLink("https://example.com/b");
    w.frames(int(game::kLinkBurstSeconds * 60) + 1);
    game::openLink("https://example.com/b");
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.com/a", "https://example.com/b", "https://example.com/b"}));
}
