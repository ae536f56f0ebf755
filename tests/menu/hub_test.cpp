// The hub: the module a finished level asks for, module switching and the garage redirect, the
// one-time social rewards and their labels, the share button, the developer switches.
#include "menu_fixture.h"

#include "game/state/wallet.h"
#include "game/menu/scene_switch_manager.h"

using namespace menutest;

namespace {

// A plain struct rather than a test fixture, so a table-driven test can build a fresh world and
// hub for each case inside its loop. The world is declared first and therefore outlives the raw
// pointers below it.
struct Hub {
    World w;
    game::sceneSwitchManager* hub = nullptr;
    game::dontDestroyOnLoad* flags = nullptr;
    std::vector<sky::SceneObject*> modules;
    sky::Text* coins = nullptr;

    // The two callbacks run at different moments: prefs before any component exists, fields after
    // the hub's defaults are wired but before the first frame. Stored values and inspector-style
    // settings are thus both in place when the hub starts.
    struct Setup {
        std::function<void(sky::PrefStore&)> prefs;
        bool comingFromGamePlay = false;
        bool developer = false;
        std::function<void(game::sceneSwitchManager&)> fields;
    };

    Hub() : Hub(Setup{}) {}
    explicit Hub(const Setup& s) : w(s.developer) {
        freshStatics();
        if (s.prefs) s.prefs(w.prefs());
        flags = w.add<game::dontDestroyOnLoad>(w.make("FlagHolder"), "dontDestroyOnLoad");
        flags->comingFromGamePlay = s.comingFromGamePlay;
        auto* canvas = w.make("Canvas");
        // Module 0 alone begins active, the arrangement kDefault describes. Five modules make 0 to
        // 4 the valid indices, which is why the tests use 7, 9 and -1 as bad ones.
        for (int i = 0; i < 5; ++i) modules.push_back(w.make("Module" + std::to_string(i), canvas, i == 0));
        hub = w.add<game::sceneSwitchManager>(w.make("Hub"), "sceneSwitchManager");
        for (auto* m : modules) hub->allModules.push_back(m);
        coins = w.labelOn(modules[0], "Coins");
        hub->mainMenuCoinsText = coins;
        hub->offersPanelCoinsText = w.labelOn(modules[4], "OffersCoins");
        using S = game::sceneSwitchManager;
        // The eight label fields are filled through pointers to members, each with its own text
        // object, so the tests can see the halves of a pair switch independently.
        for (auto field : {&S::fbT1, &S::fbT2, &S::tWT1, &S::tWT2, &S::sHT1, &S::sHT2, &S::yTT1, &S::yTT2})
            hub->*field = w.labelOn(canvas, "Label");
        hub->storePageAddress = "https://example.com/skyway";
        hub->linkCopiedNote = w.make("LinkCopied", canvas, false);
        if (s.fields) s.fields(*hub);
        // The hub starts within this frame. Whatever a test reads right after construction is the
        // result of that start, so settings it depends on must go through Setup.
        w.frames(1);
    }
    std::vector<bool> shownModules() const {
        std::vector<bool> out;
        for (auto* m : modules) out.push_back(m->activeSelf());
        return out;
    }
};

const std::vector<bool> kDefault{true, false, false, false, false};

}  // namespace

TEST(Hub, OpensTheModuleTheLevelAskedForOnlyWhenFlaggedAndClearsTheFlag) {
    struct Case {
        int message;
        bool flag;
        std::vector<bool> shown;
        bool logsIndex;
    };
    // The message is the stored module index and flag is comingFromGamePlay. Message 2 appears
    // with and without the flag to show that the stored number alone opens nothing.
    const Case cases[] = {
        {0, false, kDefault, false},
        {1, true, {false, true, false, false, false}, false},
        {2, true, {false, false, true, false, false}, false},
        {2, false, kDefault, false},          // no flag: the scene's own arrangement
        {7, true, kDefault, true},            // no such module: logged, default panel kept
        {-1, true, kDefault, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.message) + (c.flag ? " flagged" : ""));
        // The lambda may hold c by reference because the constructor calls it before returning.
        // The second initializer, c.flag, fills comingFromGamePlay.
        Hub h({[&](sky::PrefStore& p) { p.setInt(keys::ScreenToOpenOnMainScreen, c.message); }, c.flag});
        EXPECT_EQ(h.shownModules(), c.shown);
        // The flag ends up cleared even when the index was bad, so a failed request is not
        // repeated on a later visit.
        EXPECT_FALSE(h.flags->comingFromGamePlay);
        EXPECT_EQ(h.w.logHas("allModules"), c.logsIndex);
        EXPECT_TRUE(h.w.platform().neverSleep());
    }
}

TEST(Hub, TheFirstSwitchAfterTheGarageLandsOnModeSelection) {
    Hub h;
    h.flags->comingFromGarage = true;
    // Module 3 is asked for but module 1 opens, and the redirect uses up the flag. The identical
    // call below then reaches module 3.
    h.hub->turnOnModule(3);
    EXPECT_EQ(h.shownModules(), (std::vector<bool>{false, true, false, false, false}));
    EXPECT_FALSE(h.flags->comingFromGarage);
    h.hub->turnOnModule(3);
    EXPECT_EQ(h.shownModules(), (std::vector<bool>{false, false, false, true, false}));
    h.hub->turnOnModuleFromMode(2);
    EXPECT_EQ(h.shownModules(), (std::vector<bool>{false, false, true, false, false}));
    h.hub->turnOnModule(9);  // logged; what is shown stays
    EXPECT_EQ(h.shownModules(), (std::vector<bool>{false, false, true, false, false}));
}

// The balance and its display move at different times: the 500 coins are stored at the click,
// while the coin texts and the label swap follow five seconds later. The checks at 4.9 s and 5.1 s
// bracket that moment.
TEST(Hub, ASocialRewardPaysOnceAndItsLabelsSwapFiveSecondsLater) {
    Hub h({[](sky::PrefStore& p) {
        p.setInt(keys::Coins, 100);
        p.setInt(keys::CoinsGivenOnYoutubeClick, 2);
    }});
    EXPECT_EQ(h.coins->text, "100");
    EXPECT_TRUE(h.hub->fbT1->object().activeSelf());
    EXPECT_FALSE(h.hub->fbT2->object().activeSelf());
    h.hub->facebookLikeButton();
    // The second click comes with no frame in between, so the key must already be 1 when the first
    // returns. Otherwise the balance would be 1100 instead of 600.
    h.hub->facebookLikeButton();
    EXPECT_EQ(h.w.prefs().getInt(keys::Coins), 600);
    EXPECT_EQ(h.w.prefs().getInt(keys::CoinsGivenOnFaceBookClick), 1);
    h.w.seconds(4.9f);
    // The preference already holds 600 here; the text still shows the amount from the start.
    EXPECT_EQ(h.coins->text, "100");
    EXPECT_TRUE(h.hub->fbT1->object().activeSelf());
    h.w.seconds(0.2f);
    EXPECT_EQ(h.coins->text, "600");
    EXPECT_EQ(h.hub->offersPanelCoinsText->text, "600");
    EXPECT_FALSE(h.hub->fbT1->object().activeSelf());
    EXPECT_TRUE(h.hub->fbT2->object().activeSelf());
    // A key stored as 2 pays nothing and leaves its labels as the scene left them.
    h.hub->youtubeSubscribeButton();
    EXPECT_EQ(h.w.prefs().getInt(keys::Coins), 600);
    // With the key at 0 the start hides the second label of a pair, and after a payout the first
    // one is hidden. A value of 2 matches neither state, so both stay visible.
    EXPECT_TRUE(h.hub->yTT1->object().activeSelf());
    EXPECT_TRUE(h.hub->yTT2->object().activeSelf());
}

TEST(Hub, ShareCopiesTheStoreAddressAndSaysSoOnlyWhenTheCopyWorked) {
    struct Case {
        const char* name;
        bool phone, clipboardFails;
        size_t clipboard;
        bool noteShown;
    };
    // The clipboard column is the number of texts copied. On a phone the address goes to the share
    // call and the clipboard stays untouched; on a desktop the note depends on the copy
    // succeeding.
    for (const Case& c : {Case{"desktop", false, false, 1, true}, Case{"no clipboard", false, true, 0, false},
                          Case{"phone", true, false, 0, false}}) {
        SCOPED_TRACE(c.name);
        Hub h;
        // These switches are set after the hub has started, so they take effect only because the
        // button asks the platform at the time of the click.
        h.w.platform().phone = c.phone;
        h.w.platform().clipboardFails = c.clipboardFails;
        h.hub->shareGameButton();
        ASSERT_EQ(h.w.platform().shared.size(), 1u);
        EXPECT_EQ(h.w.platform().shared[0], "https://example.com/skyway");
        EXPECT_EQ(h.w.platform().clipboard.size(), c.clipboard);
        EXPECT_EQ(h.hub->linkCopiedNote->activeSelf(), c.noteShown);
        EXPECT_EQ(h.w.logCount("Link copied"), c.noteShown ? 1u : 0u);
        EXPECT_EQ(h.w.prefs().getInt(keys::CoinsGivenOnShareClick), 0);  // the reward is its own button
        h.w.seconds(3.0f);
        // In the desktop case this shows the note hiding itself again within three seconds; in the
        // other two it was never shown.
        EXPECT_FALSE(h.hub->linkCopiedNote->activeSelf());
    }
}

// Both rows start from the same stored balance and the same hub fields, so the developer setting
// alone accounts for the different results.
TEST(Hub, BalanceSwitchesActOnlyWithTheDeveloperSetting) {
    struct Case {
        bool developer;
        int coinsAfterStart;
        int afterUnlimited;
        int afterReset;
    };
    // With the setting on, the start wipes the 70000 and then grants 300; the opposite order would
    // leave 0. unlimitedCoins sets the balance to 50000 rather than adding to it, which would give
    // 50300, and resetCoins brings it to 0. With the setting off, 70000 survives all three steps.
    for (const Case& c : {Case{false, 70000, 70000, 70000}, Case{true, 300, 50000, 0}}) {
        SCOPED_TRACE(c.developer);
        Hub h({[](sky::PrefStore& p) {
                   p.setInt(keys::Coins, 70000);
                   p.setInt(keys::DayLevelsCompleted, 9);
               },
               false, c.developer, [](game::sceneSwitchManager& s) {
                   s.deleteAllPreferences = true;
                   s.getFreeCoins = true;
                   s.numberOfCoinsYouWant = 300;
               }});
        EXPECT_EQ(h.w.prefs().getInt(keys::Coins), c.coinsAfterStart);
        // The level count shows that the wipe reaches beyond coins: 9 becomes the default 0, and
        // no later step writes it again.
        EXPECT_EQ(h.w.prefs().getInt(keys::DayLevelsCompleted), c.developer ? 0 : 9);
        h.hub->unlimitedCoins();
        EXPECT_EQ(h.w.prefs().getInt(keys::Coins), c.afterUnlimited);
        // The label is compared without running another frame, so unlimitedCoins has to leave the
        // text matching the balance by the time it returns, including when it changes nothing.
        EXPECT_EQ(h.coins->text, std::to_string(c.afterUnlimited));
        h.hub->resetCoins();
        EXPECT_EQ(h.w.prefs().getInt(keys::Coins), c.afterReset);
    }
}
