// Mode and level selection: locks from the chosen mode's counter, the current-level colour and scroll
// position, selectLevel refusing locked and unknown levels, the promotion tiles of each visit, and
// stored values out of range.
#include "menu_fixture.h"

#include "engine/ui/scroll_view.h"
#include "game/menu/level_selection_manager.h"
#include "game/menu/mode_selection_manager.h"

using namespace menutest;

namespace {

const sky::Color kUnlocked{1, 1, 1, 1};
const sky::Color kCurrent{1, 0.8f, 0.2f, 1};
// Given to every number label when it is built and different from both colours the manager is
// handed. A label that still has it was not recoloured, which is how locked levels are recognised.
const sky::Color kUntouched{0.5f, 0.5f, 0.5f, 1};

// Builds an inactive level panel with a day list and an autumn list of twenty buttons each, two
// promotion spots and three tile templates. The manager sits on the panel, so its fields can be
// filled before open() activates it. Tests set the store through prefs, call open(), then read the
// buttons, the scroll view and the copied tiles.
struct LevelPanel {
    World w;
    game::levelSelectionManager* lm = nullptr;
    sky::SceneObject* panel = nullptr;
    sky::ScrollView* view = nullptr;
    std::vector<sky::SceneObject*> containers;
    // The template roots live in a scene of their own. tiles() walks only w.scene, so it counts
    // the copies and not the originals, though both carry the same tag. The store must live as
    // long as the templates that point into it.
    std::unique_ptr<sky::Scene> tileStore = std::make_unique<sky::Scene>("tiles", -1);

    explicit LevelPanel(const std::function<void(sky::PrefStore&)>& prefs = {}) {
        if (prefs) prefs(w.prefs());
        panel = w.make("LevelSelection", nullptr, false);
        lm = w.add<game::levelSelectionManager>(panel, "levelSelectionManager");
        auto* background = w.make("Background", panel);
        view = background->addComponent<sky::ScrollView>();
        lm->backgroundImage = background;
        lm->myScrollRect = view;
        lm->resetPosition = w.make("ResetPosition", panel);
        lm->unlockedLevelColor = kUnlocked;
        lm->currentLevelColor = kCurrent;
        // The order gives the mode number: 0 is day, 1 is autumn. containers and levelBasedOnModes
        // are filled in step, so a test can use one index for both.
        for (const char* mode : {"DayLevels", "AutumnLevels"}) {
            auto* c = w.make(mode, background);
            c->addComponent<sky::UiRect>();
            containers.push_back(c);
            lm->levelBasedOnModes.push_back(c);
            // Read after the push above, so the size is 1 while the day list is being built and 2
            // for the autumn list.
            auto& list = containers.size() == 1 ? lm->dayLevels : lm->autumnLevels;
            for (int i = 0; i < 20; ++i) {
                auto* b = w.make("Level" + std::to_string(i), c);
                b->addComponent<sky::UiRect>();
                b->addComponent<sky::Button>();
                // The order of the children matters: Title is child 0 and Number is child 1, and
                // both number() and the title check find them by position.
                w.labelOn(b, "Title");
                w.labelOn(b, "Number")->color = kUntouched;
                list.push_back(b);
            }
        }
        // One scroll position per level, from 1 for level 0 down to 0 for level 19; level 5 gets 1
        // - 5/19, about 0.737.
        for (int i = 0; i < 20; ++i) lm->scrollrectPosition.push_back(1.0f - i / 19.0f);
        // The spots belong to the day container only. Each has its own x, 0 or 300, and a size
        // that a tile has to take over.
        for (int k = 0; k < 2; ++k) {
            auto* spot = w.make("PromoSpot" + std::to_string(k), containers[0]);
            auto* r = spot->addComponent<sky::UiRect>();
            r->anchoredPosition = {k * 300.0f, 200.0f};
            r->sizeDelta = {280, 100};
            lm->crossPromoButtons.push_back(spot->addComponent<sky::Button>());
            lm->crossPromoAdImage.push_back(spot);
        }
        // Three templates for two spots, so one is left out on each visit. The digit at the end of
        // a root's name is also the index of its link, which lets a test match a copied tile to
        // its address.
        for (int t = 0; t < 3; ++t) {
            auto* root = tileStore->create("Tile" + std::to_string(t));
            root->setTag("Cross Promo AD");
            root->addComponent<sky::UiRect>();
            root->addComponent<sky::Button>();
            lm->crossPromoAdsToAssign.push_back(std::make_shared<sky::Template>("tile", nullptr, root));
            lm->crossPromoLinkToAssign.push_back("https://example.com/app" + std::to_string(t));
        }
    }
    void open() {
        panel->setActive(true);
        w.frames(2);  // the scroll routine waits one frame
    }
    // The vector is static and refilled by each call, so the returned reference shows the list of
    // the latest call. Do not keep it across a call for the other mode.
    std::vector<sky::SceneObject*>& buttons(int mode) {
        static std::vector<sky::SceneObject*> out;
        out.clear();
        for (auto& r : mode == 1 ? lm->autumnLevels : lm->dayLevels) out.push_back(r.get());
        return out;
    }
    int playable(int mode) {
        int n = 0;
        for (auto* b : buttons(mode)) n += b->getComponent<sky::Button>()->interactable ? 1 : 0;
        return n;
    }
    sky::Color number(int mode, int i) { return buttons(mode)[size_t(i)]->children()[1]->getComponent<sky::Text>()->color; }
    // Leaves out objects already marked for destruction, because they can still be found in the
    // scene. Tests can thus check for removed tiles without running another frame.
    std::vector<sky::SceneObject*> tiles() {
        std::vector<sky::SceneObject*> out;
        w.scene->forEachObject([&](sky::SceneObject& o) {
            if (o.compareTag("Cross Promo AD") && !o.destroyPending()) out.push_back(&o);
        });
        return out;
    }
};

bool same(sky::Color a, sky::Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

}  // namespace

TEST(LevelSelection, LocksFollowTheChosenModesCounter) {
    struct Case {
        const char* name;
        int mode, day, autumn;
        int playable;
        int current;  // -1: no level marked
        float scroll;
    };
    // A counter of n opens levels 0 to n and marks level n: day counter 5 gives 6 playable levels
    // with level 5 current. At 20 or above all twenty are open and none is marked. A negative
    // counter acts as 0. In the autumn rows the day counter differs, so reading the wrong key
    // would show.
    const Case cases[] = {
        {"fresh store", 0, 0, 0, 1, 0, 1.0f},
        {"day counter 5", 0, 5, 0, 6, 5, 1.0f - 5 / 19.0f},
        {"every level done", 0, 20, 0, 20, -1, 0.5f},
        {"autumn 7 with day 2", 1, 2, 7, 8, 7, 1.0f - 7 / 19.0f},
        {"counter past the end", 0, 25, 0, 20, -1, 0.5f},
        {"negative counter", 0, -1, 0, 1, 0, 1.0f},
        {"autumn counter past the end", 1, 3, 25, 20, -1, 0.5f},
        {"negative autumn counter", 1, 9, -1, 1, 0, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelPanel p([&](sky::PrefStore& s) {
            s.setInt(keys::ModeToPlay, c.mode);
            s.setInt(keys::DayLevelsCompleted, c.day);
            s.setInt(keys::AutumnLevelsCompleted, c.autumn);
        });
        // No level has this position, since 1 - i/19 equals 0.5 only at i = 9.5. A view still at
        // 0.5 after opening was therefore not scrolled.
        p.view->normalizedPosition = {0.5f, 0.5f};
        p.open();
        EXPECT_EQ(p.playable(c.mode), c.playable);
        EXPECT_TRUE(p.containers[size_t(c.mode)]->activeSelf());
        EXPECT_FALSE(p.containers[size_t(1 - c.mode)]->activeSelf());
        EXPECT_EQ(p.view->content.get(), p.containers[size_t(c.mode)]);
        for (int i = 0; i < 20; ++i) {
            // The current level is tested first because it is also below playable and would
            // otherwise be expected in the unlocked colour.
            sky::Color want = i == c.current ? kCurrent : (i < c.playable ? kUnlocked : kUntouched);
            EXPECT_TRUE(same(p.number(c.mode, i), want)) << "level " << i;
        }
        EXPECT_FLOAT_EQ(p.view->normalizedPosition.y, c.scroll);
        // With a marked level both axes take the same scroll value; without one x keeps the 0.5
        // set above.
        EXPECT_FLOAT_EQ(p.view->normalizedPosition.x, c.current >= 0 ? c.scroll : 0.5f);
        EXPECT_EQ(p.buttons(c.mode)[0]->children()[0]->getComponent<sky::Text>()->text, "Track 1");
    }
}

TEST(LevelSelection, SelectLevelStartsOnlyUnlockedLevels) {
    LevelPanel p([](sky::PrefStore& s) {
        s.setInt(keys::DayLevelsCompleted, 3);
        // Starts at 1, a value that none of the refused choices would write and that differs from
        // an empty store's 0.
        s.setInt(keys::LevelToPlay, 1);
    });
    p.open();
    // With counter 3, levels 0 to 3 are open: 4 is the first locked one, 19 the last in the list,
    // and 20 and -1 lie just outside it.
    for (int refused : {4, 19, 20, -1}) {
        p.lm->selectLevel(refused);
        EXPECT_EQ(p.w.prefs().getInt(keys::LevelToPlay), 1) << refused;
    }
    EXPECT_EQ(p.tiles().size(), 2u);  // a refused choice leaves the panel as it was
    p.lm->selectLevel(3);
    EXPECT_EQ(p.w.prefs().getInt(keys::LevelToPlay), 3);
    EXPECT_TRUE(p.tiles().empty());
}

TEST(LevelSelection, EachVisitReplacesTheTilesAndEachTileOpensItsOwnAddress) {
    LevelPanel p;
    p.open();
    p.panel->setActive(false);
    p.open();
    auto tiles = p.tiles();
    ASSERT_EQ(tiles.size(), 2u);
    // Two visits with two spots each log four copies, yet only two tiles are left: the second
    // visit removed those of the first.
    EXPECT_EQ(p.w.logCount("Ads instatiated"), 4u);
    for (size_t k = 0; k < tiles.size(); ++k) {
        auto* r = tiles[k]->getComponent<sky::UiRect>();
        // A tile becomes a sibling of its spot, under the same container, and not its child; its x
        // and width must match the spot's.
        EXPECT_EQ(tiles[k]->parent(), p.containers[0]);
        EXPECT_FLOAT_EQ(r->anchoredPosition.x, k * 300.0f);
        EXPECT_FLOAT_EQ(r->sizeDelta.x, 280.0f);
        // The clicks follow the order of tiles, so openedUrls[k] below belongs to tiles[k].
        tiles[k]->getComponent<sky::Button>()->click();
    }
    // Every tile opened an address of the list, each the one of the template it was copied from.
    ASSERT_EQ(p.w.platform().openedUrls.size(), 2u);
    for (size_t k = 0; k < tiles.size(); ++k) {
        // A copy's name still ends in its template's digit: a tile ending in 2 must have opened
        // app2. Taking one character works while there are fewer than eleven templates.
        std::string name = tiles[k]->name();
        EXPECT_EQ(p.w.platform().openedUrls[k], "https://example.com/app" + name.substr(name.size() - 1));
    }
    p.lm->turnOffAllLevels();
    EXPECT_TRUE(p.tiles().empty());
    EXPECT_FALSE(p.containers[0]->activeSelf());
}

TEST(LevelSelection, AStoredModeWithNoListShowsTheDayList) {
    // One value below the range, the first one past the two modes, and one far outside. All fall
    // back to index 0, where an empty store leaves one level playable.
    for (int mode : {-1, 2, 99}) {
        SCOPED_TRACE(mode);
        LevelPanel p([&](sky::PrefStore& s) { s.setInt(keys::ModeToPlay, mode); });
        p.open();
        EXPECT_TRUE(p.containers[0]->activeSelf());
        EXPECT_EQ(p.view->content.get(), p.containers[0]);
        EXPECT_EQ(p.playable(0), 1);
        EXPECT_TRUE(p.w.logHas("names no entry of levelBasedOnModes"));
    }
}

TEST(ModeSelection, StoresTheModeAndShowsCoinsAndOneTile) {
    World w;
    w.prefs().setInt(keys::Coins, 750);
    auto* panel = w.make("ModeSelection", nullptr, false);
    auto* ms = w.add<game::modeSelectionManager>(panel, "modeSelectionManager");
    ms->totalCoinsText = w.labelOn(panel, "Coins");
    for (int i = 0; i < 4; ++i) ms->bigAds.push_back(w.make("Tile" + std::to_string(i), panel));
    // No frame runs after this, so the coins and the tile must be set by the activation itself.
    panel->setActive(true);
    EXPECT_EQ(ms->totalCoinsText->text, "750");
    // The tile is drawn at random, so the test counts one visible tile and checks that
    // randomNumber names it, without expecting a certain index.
    int shown = 0;
    for (auto& t : ms->bigAds) shown += t->activeSelf() ? 1 : 0;
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(ms->bigAds[size_t(ms->randomNumber)]->activeSelf());
    ms->modeToPlay(1);
    EXPECT_EQ(w.prefs().getInt(keys::ModeToPlay), 1);
}
