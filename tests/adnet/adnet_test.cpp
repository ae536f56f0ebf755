// The simulated ad networks on a real engine: id checks, load timing and fill, banner geometry and
// visibility, full-screen ads with their close button and countdown, and the second network's videos.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/adnet/ad_ids.h"
#include "engine/adnet/ad_network.h"
#include "engine/adnet/ad_networks.h"
#include "engine/adnet/ad_overlay_control.h"
#include "engine/adnet/banner_view.h"
#include "engine/adnet/interstitial_ad.h"
#include "engine/adnet/reel_network.h"
#include "engine/adnet/rewarded_ad.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/io/registry.h"

using namespace sky;
using namespace sky::adnet;

namespace {

// Returns a value, so it must use EXPECT_TRUE: GoogleTest's ASSERT macros only compile in
// functions returning void. When the load fails the test is marked failed but goes on with
// whatever settings `s` then holds.
AdNetSettings shippedSettings() {
    AdNetSettings s;
    std::string error;
    EXPECT_TRUE(AdNetSettings::loadFile(std::string(SKY_ASSETS_DIR) + "/settings/ads.json", s, error)) << error;
    return s;
}

// GoogleTest builds a new fixture for each test, so every test gets its own engine and freshly
// loaded settings. `net` points at the installed networks, and a test that writes through
// net->settings() changes what later loads in that test see.
struct Net : ::testing::Test {
    Engine eng{EngineConfig{}, std::make_unique<TestPlatform>()};
    AdNetworks* net = nullptr;
    void SetUp() override {
        eng.log().setEcho(false);
        eng.scenes().setActive(std::make_unique<Scene>("test", 1));
        net = &install(eng, shippedSettings());
    }
    // Steps the engine in fixed 60 Hz frames. Adding 0.5 rounds to the nearest frame count instead
    // of cutting down: run(0.25) is 15 frames, and run(1.0 / 60) is exactly one even if the
    // product comes out slightly below 1.
    void run(double seconds) {
        for (int i = 0, n = int(seconds * 60 + 0.5); i < n; ++i) eng.frame(1.0f / 60);
    }
    std::string unit() const { return net->settings().testInterstitialId; }
};

}  // namespace

TEST(AdIds, FormatsAreCheckedWithAMessageSayingWhatIsWrong) {
    enum Kind { Unit, App, Game };
    struct Case { std::string id; Kind kind; const char* problem; };  // problem "" = well formed
    const Case cases[] = {
        {"skyads-unit-7e57ad500000-0001", Unit, ""},
        {"skyads-app-7e57ad500000", App, ""},
        {"reel-10000001", Game, ""},
        {"skyads-app-7e57ad500000", Unit, "looks like an app id"},
        {"skyads-unit-7e57ad500000-0001", App, "looks like an ad unit id"},
        {"", Unit, "is empty"},
        {"", Game, "is empty"},
        {"ads-unit-7e57ad500000-0001", Unit, "does not start with skyads-unit-"},
        {"skyads-unit-7e57ad50-0001", Unit, "publisher part"},
        {"skyads-unit-7E57AD500000-0001", Unit, "publisher part"},  // lower-case hex only
        {"skyads-app-7e57ad50000g", App, "publisher part"},
        {"skyads-unit-7e57ad500000-001", Unit, "ends in '001'"},
        {"skyads-unit-7e57ad500000", Unit, "has no '-'"},
        {"reel-1000000", Game, "8 digits"},
        {"reel-1000000a", Game, "8 digits"},
        {"10000001", Game, "does not start with reel-"},
    };
    // Each id goes through the checker of its kind alone, so the same string can be good in one
    // row and bad in another: an app id passes as App and is refused as Unit.
    for (auto& c : cases) {
        std::string msg = c.kind == Unit ? checkUnitId(c.id) : c.kind == App ? checkAppId(c.id) : checkGameId(c.id);
        // The well-formed rows need their own branch: searching for an empty string succeeds in
        // any text, so find("") would accept an error message too. Here the message must be
        // exactly empty.
        if (!*c.problem) EXPECT_EQ(msg, "") << c.id;
        else EXPECT_NE(msg.find(c.problem), std::string::npos) << c.id << " -> " << msg;
    }
    // The publisher ties units to their app: it is what marks test ads.
    EXPECT_EQ(publisherOf("skyads-unit-7e57ad500000-0003"), "7e57ad500000");
    EXPECT_EQ(publisherOf("skyads-app-5c1e0a7b3d29"), "5c1e0a7b3d29");
    // An id that is not well formed has no publisher: the last part is two digits instead of four,
    // so the result is empty although the publisher part itself reads correctly.
    EXPECT_EQ(publisherOf("skyads-unit-7e57ad500000-03"), "");
}

TEST(AdSettings, ShippedFileLoadsAndHoldsWellFormedTestIds) {
    AdNetSettings s = shippedSettings();
    EXPECT_EQ(checkAppId(s.testAppId), "");
    for (auto* id : {&s.testBannerId, &s.testInterstitialId, &s.testRewardedId}) EXPECT_EQ(checkUnitId(*id), "");
    EXPECT_EQ(checkGameId(s.testGameId), "");
    ASSERT_FALSE(s.placements.empty());
    EXPECT_EQ(s.defaultPlacement, "video");

    // A key that is not known fails the load instead of being skipped, so a misspelling, here a
    // lower-case r, cannot leave a default silently in force.
    AdNetSettings out;
    std::string error;
    EXPECT_FALSE(AdNetSettings::fromJson(nlohmann::json::parse(R"({"first": {"fillrate": 1}})"), out, error));
    EXPECT_NE(error.find("unknown field 'fillrate'"), std::string::npos) << error;
    EXPECT_FALSE(AdNetSettings::fromJson(nlohmann::json::parse(R"({"fillRate": 2})"), out, error));
}

// Numbers of the settings file are read by the checked readers of scene files: none wraps or overflows.
TEST(AdNetSettingsNumbers, OutOfRangeValuesFailNamingTheKey) {
    // Values are picked at the edges: 1e300 and 1e39 fit a double but not a float, whose limit is
    // about 3.4e38. The seed stops at the largest signed 64-bit integer. A nested key is named
    // with its section, as in second.videoSeconds.
    const struct {
        const char* json;
        const char* message;  // "" = loads
    } cases[] = {
        {R"({"seed": 12345, "first": {"loadSeconds": 0.5, "rewardAmount": 25}})", ""},
        {R"({"loadSeconds": 1e300})", "loadSeconds: expected a number of at most 3.4e38 in size"},
        {R"({"second": {"videoSeconds": 1e39}})", "second.videoSeconds: expected a number of at most 3.4e38 in size"},
        {R"({"seed": -1})", "seed: expected an integer from 0 to 9223372036854775807 (got -1)"},
        {R"({"seed": 1.5})", "seed: expected an integer"},
        {R"({"seed": "7"})", "seed: expected an integer"},
        {R"({"first": {"rewardAmount": "ten"}})", "first.rewardAmount: expected a number"},
    };
    for (const auto& c : cases) {
        AdNetSettings out;
        std::string error;
        bool ok = AdNetSettings::fromJson(nlohmann::json::parse(c.json), out, error);
        // `*c.message == 0` is true for the empty message, so one comparison covers both kinds of
        // row: loading must succeed exactly when no message is expected.
        EXPECT_EQ(ok, *c.message == 0) << c.json << ": " << error;
        if (*c.message) {
            EXPECT_NE(error.find(c.message), std::string::npos) << c.json << ": " << error;
        }
    }
}

// The row with the wrong kind of id also stays in Loading at first: a bad id is reported through
// the failure event after the load time, as a missing fill is, and not from loadAd itself.
TEST_F(Net, LoadTakesItsTimeAndFailsWithTheReasonByIdOrFill) {
    struct Case { std::string id; float fill; bool loads; const char* message; };
    const Case cases[] = {
        {unit(), 1.0f, true, ""},
        {unit(), 0.0f, false, "No fill"},
        {"skyads-app-7e57ad500000", 1.0f, false, "looks like an app id"},
    };
    for (auto& c : cases) {
        // Set before loadAd, so the load runs under this row's rate: 1 always fills and 0 never
        // does, which leaves nothing to the random draw.
        net->settings().first.fillRate = c.fill;
        auto ad = InterstitialAd::create(c.id);
        int loaded = 0;
        std::string failed;
        ad->onAdLoaded += [&] { ++loaded; };
        ad->onAdFailedToLoad += [&](const std::string& m) { failed = m; };
        ad->loadAd(AdRequest{});
        run(0.25);  // less than the 0.3 s a load takes
        EXPECT_EQ(ad->loadState(), LoadState::Loading);
        // Neither event may have come after 15 frames. The next 6 frames bring the total to 21, or
        // 0.35 s, just past the load time.
        EXPECT_EQ(loaded + int(!failed.empty()), 0);
        run(0.1);
        EXPECT_EQ(ad->isLoaded(), c.loads) << c.id;
        EXPECT_EQ(loaded, c.loads ? 1 : 0);
        // For the row that loads, the expected message is empty and this check passes on any text;
        // the loaded count above is what tests that row.
        EXPECT_NE(failed.find(c.message), std::string::npos) << failed;
    }
}

TEST(AdNetworksSeed, FillDrawsRepeatWithTheSameSeed) {
    // Builds a whole engine for each call, so the second run with a seed starts from the same
    // state as the first. The ads are declared after the engine and are therefore destroyed before
    // it.
    auto outcomes = [](uint64_t seed) {
        Engine eng{EngineConfig{}, std::make_unique<TestPlatform>()};
        eng.log().setEcho(false);
        eng.scenes().setActive(std::make_unique<Scene>("test", 1));
        AdNetSettings s = shippedSettings();
        s.first.fillRate = 0.5f;
        s.seed = seed;
        install(eng, s);
        std::vector<std::shared_ptr<InterstitialAd>> ads;
        for (int i = 0; i < 24; ++i) {
            ads.push_back(InterstitialAd::create(s.testInterstitialId));
            ads.back()->loadAd(AdRequest{});
        }
        for (int i = 0; i < 30; ++i) eng.frame(1.0f / 60);
        // One character per ad in the order of creation, so two equal strings mean that each ad
        // had the same outcome, not just that the same number of them loaded.
        std::string pattern;
        for (auto& a : ads) pattern += a->isLoaded() ? '1' : '0';
        return pattern;
    };
    std::string a = outcomes(7);
    EXPECT_EQ(a, outcomes(7));
    // Both outcomes must occur, or the comparison above would also hold for a fill rate that is
    // ignored. With 24 draws at one half, a uniform pattern is very unlikely, and the fixed seed
    // keeps the result the same on every run.
    EXPECT_NE(a.find('1'), std::string::npos);
    EXPECT_NE(a.find('0'), std::string::npos);
}

TEST(AdGeometry, BannersSitAtTheirPositionInDensityScaledSizes) {
    struct Case { AdSize size; AdPosition pos; ScreenSize screen; ScreenRect rect; };
    const ScreenSize hd{1280, 720, 1.0f}, phone{1080, 1920, 2.0f};
    // Sizes are in dp times density, and positions follow from what is left. On the phone a banner
    // is 640 x 100, so x is (1080 - 640) / 2 = 220 and y is 1920 - 100 = 1820. A smart banner
    // spans the full width and takes its height from the screen's height in dp: 32 at 360, 50 at
    // 720 and 90 at 960, the last doubled to 180 pixels.
    const Case cases[] = {
        {AdSize::Banner, AdPosition::Top, hd, {480, 0, 320, 50}},
        {AdSize::Banner, AdPosition::TopLeft, hd, {0, 0, 320, 50}},
        {AdSize::Banner, AdPosition::TopRight, hd, {960, 0, 320, 50}},
        {AdSize::Banner, AdPosition::Bottom, hd, {480, 670, 320, 50}},
        {AdSize::MediumRectangle, AdPosition::BottomLeft, hd, {0, 470, 300, 250}},
        {AdSize::MediumRectangle, AdPosition::BottomRight, hd, {980, 470, 300, 250}},
        {AdSize::MediumRectangle, AdPosition::TopRight, phone, {480, 0, 600, 500}},
        {AdSize::Banner, AdPosition::Bottom, phone, {220, 1820, 640, 100}},
        {AdSize::SmartBanner, AdPosition::Top, hd, {0, 0, 1280, 50}},        // 720 dp high
        {AdSize::SmartBanner, AdPosition::Top, phone, {0, 0, 1080, 180}},    // 960 dp high
        {AdSize::SmartBanner, AdPosition::Top, {800, 360, 1.0f}, {0, 0, 800, 32}},
    };
    for (auto& c : cases)
        EXPECT_EQ(AdNetworks::bannerRect(c.size, c.pos, c.screen), c.rect)
            << sizeName(c.size) << " " << positionName(c.pos) << " on " << c.screen.width << "x" << c.screen.height;
}

// Handed the interface's scale, banners and boxes follow it instead of the screen's density.
TEST(AdGeometry, InterfaceScaleSizesBannersLikeTheWidgets) {
    struct Case { ScreenSize screen; AdSize size; AdPosition pos; ScreenRect rect; };
    // The first row has density 2 but scale 1280 / 1280 = 1, so the rectangle stays 300 x 250. At
    // 640 wide the scale is 0.5: 150 x 125, with y = 360 - 125 = 235.
    const Case cases[] = {
        {{1280, 720, 2.0f}, AdSize::MediumRectangle, AdPosition::BottomLeft, {0, 470, 300, 250}},
        {{640, 360, 1.0f}, AdSize::MediumRectangle, AdPosition::BottomLeft, {0, 235, 150, 125}},
        {{640, 360, 1.0f}, AdSize::Banner, AdPosition::Top, {240, 0, 160, 25}},
    };
    // Half size at 640 x 360, full size at 1280 x 720, whatever the density says.
    AdNetworks::setInterfaceScale([](const ScreenSize& s) { return float(s.width) / 1280.0f; });
    for (auto& c : cases)
        EXPECT_EQ(AdNetworks::bannerRect(c.size, c.pos, c.screen), c.rect) << c.screen.width;
    // The scale is set on the class, not on an instance, so it would carry over into later tests.
    // An empty function brings back sizing by density: at density 1 the banner is 320 wide again
    // and x is (640 - 320) / 2 = 160.
    AdNetworks::setInterfaceScale({});
    EXPECT_EQ(AdNetworks::bannerRect(AdSize::Banner, AdPosition::Top, {640, 360, 1.0f}), (ScreenRect{160, 0, 320, 50}));
}

TEST_F(Net, BannerLoadedWhileHiddenAppearsWhenShownAndNotBeforeItsAd) {
    auto hidden = BannerView::create(net->settings().testBannerId, AdSize::Banner, AdPosition::Top);
    hidden->loadAd(AdRequest{});
    // Hiding does not cancel the load: the ad still arrives during run(0.5), which is why show()
    // further down makes the banner visible without another loadAd or frame.
    hidden->hide();
    auto eager = BannerView::create(net->settings().testBannerId, AdSize::Banner, AdPosition::BottomLeft);
    eager->loadAd(AdRequest{});  // shown by default, but has no ad yet
    EXPECT_TRUE(net->visibleBanners().empty());
    run(0.5);
    auto vis = net->visibleBanners();
    // An ASSERT, because the next lines read vis[0], which must not be touched when the list is
    // empty.
    ASSERT_EQ(vis.size(), 1u);
    EXPECT_EQ(vis[0].position, AdPosition::BottomLeft);
    EXPECT_TRUE(vis[0].test);
    hidden->show();
    // Showing twice must not list the banner twice; the count below stays at one entry per banner.
    hidden->show();
    EXPECT_EQ(net->visibleBanners().size(), 2u);
    eager->destroy();
    hidden->hide();
    EXPECT_TRUE(net->visibleBanners().empty());
}

TEST_F(Net, InterstitialCoversTheScreenPausesNothingAndClosesByItsButton) {
    auto ad = InterstitialAd::create(unit());
    std::vector<std::string> events;
    ad->onAdOpening += [&] { events.push_back("opening"); };
    ad->onAdClosed += [&] { events.push_back("closed"); };
    ad->onAdLeavingApplication += [&] { events.push_back("leaving"); };
    ad->loadAd(AdRequest{});
    run(0.5);
    ad->show();
    // show() uses the ad up at once, before any frame runs, while its opening event waits for the
    // next frame.
    EXPECT_FALSE(ad->isLoaded());  // shown once
    ASSERT_TRUE(net->overlayShowing());
    EXPECT_TRUE(net->overlay()->test);
    EXPECT_TRUE(events.empty());  // events come in the frame step
    eng.time().timeScale = 0;     // a paused game does not stop the ad's clock
    run(1.0 / 60);
    EXPECT_EQ(events, std::vector<std::string>{"opening"});

    ScreenRect close = net->closeButtonRect(eng.platform().screen());
    // Down and up need separate frames so that the engine sees a press and then a release. The
    // hook is cleared afterwards, or each later frame would send the release again.
    auto tap = [&](float x, float y) {  // a finger down in one frame, up in the next
        eng.pollInput = [x, y](Input& in) { in.pointerDown(0, {x, y}, true); };
        eng.frame(1.0f / 60);
        eng.pollInput = [x, y](Input& in) { in.pointerUp(0, {x, y}, true); };
        eng.frame(1.0f / 60);
        eng.pollInput = nullptr;
    };
    // Only three frames, about 0.05 s, have passed by the end of this tap. The rectangle is known
    // before the button is there, so the same spot can be tried both before and after the delay.
    tap(close.x + close.w / 2, close.y + close.h / 2);  // before the close delay: no button yet
    EXPECT_TRUE(net->overlayShowing());
    tap(200, 300);  // the ad itself
    EXPECT_EQ(events.back(), "leaving");
    run(2.0);
    EXPECT_TRUE(net->overlay()->canClose());
    tap(close.x + close.w / 2, close.y + close.h / 2);
    EXPECT_FALSE(net->overlayShowing());
    EXPECT_EQ(events.back(), "closed");
    // Still the 0 set above: neither opening nor closing the ad wrote to the game's time scale, so
    // a game that was paused stays paused.
    EXPECT_EQ(eng.time().timeScale, 0.0f);
}

TEST_F(Net, RewardedVideoPaysOnlyWhenWatchedToTheEnd) {
    for (bool watch : {false, true}) {
        auto ad = RewardedAd::create(net->settings().testRewardedId);
        std::vector<std::string> events;
        ad->onUserEarnedReward += [&](const Reward& r) {
            events.push_back("reward " + r.type + " " + std::to_string(int(r.amount)));
        };
        ad->onAdClosed += [&] { events.push_back("closed"); };
        ad->loadAd(AdRequest{});
        run(0.5);
        ad->show();
        run(3.0);  // past the close delay, inside the 5 s countdown
        EXPECT_GT(net->overlay()->secondsLeft(), 0.0f);
        // Brings the total to 5.5 s, past the countdown; without it the ad is closed with about 2
        // s left.
        if (watch) run(2.5);
        EXPECT_EQ(events.empty(), !watch);  // the reward comes when the countdown ends, before closing
        net->closeOverlay();
        // closeOverlay() takes the ad down, but the closed event is delivered in a frame step, so
        // one frame must run before the events are compared.
        run(1.0 / 60);
        auto expected = watch ? std::vector<std::string>{"reward coins 10", "closed"} : std::vector<std::string>{"closed"};
        EXPECT_EQ(events, expected);
    }
}

TEST_F(Net, SecondNetworkReportsFinishedSkippedOrFailed) {
    ReelNetwork::initialize("12a4567", true);  // malformed: never ready
    run(1.0);
    EXPECT_FALSE(ReelNetwork::isInitialized());
    EXPECT_FALSE(ReelNetwork::isReady("rewardedVideo"));

    ReelNetwork::initialize(net->settings().testGameId, true);
    // Even a good id is not ready straight away: the placements have to load first, which the half
    // second below allows for.
    EXPECT_FALSE(ReelNetwork::isReady("rewardedVideo"));
    run(0.5);
    ASSERT_TRUE(ReelNetwork::isReady("rewardedVideo"));
    EXPECT_TRUE(ReelNetwork::isReady());  // the default placement

    std::vector<ShowResult> results;
    // All four shows share this callback, so `results` holds their outcomes in the order they were
    // reported.
    auto record = ShowOptions{[&](ShowResult r) { results.push_back(r); }};
    ReelNetwork::show("rewardedVideo", record);
    EXPECT_TRUE(net->overlay()->rewarded);
    EXPECT_TRUE(net->overlay()->test);
    EXPECT_FALSE(ReelNetwork::isReady("rewardedVideo"));
    // Refused while the other video is up, and reported before that one ends: this is why Failed
    // comes first in the expected list, ahead of Finished.
    ReelNetwork::show("video", record);  // the screen is taken
    net->finishOverlay();
    run(0.5);  // the placement loads its next video
    EXPECT_TRUE(ReelNetwork::isReady("rewardedVideo"));
    ReelNetwork::show("rewardedVideo", record);
    run(1.0);
    // Closed after 1 s, before the video's end, so the result is Skipped, where finishOverlay()
    // above gave Finished.
    net->closeOverlay();
    ReelNetwork::show("noSuchPlacement", record);
    run(1.0 / 60);
    EXPECT_EQ(results, (std::vector<ShowResult>{ShowResult::Failed, ShowResult::Finished, ShowResult::Skipped,
                                                ShowResult::Failed}));
}

TEST_F(Net, OverlayControlActsThroughRegisteredOperations) {
    registerAdNetComponents();
    SceneObject* o = eng.scenes().active()->create("Ads");
    Component* c = o->attach(Registry::get().create("AdOverlayControl"));
    std::string error;
    ASSERT_TRUE(Registry::call(*c, "setFillRate", Arg::ofFloat(0), error)) << error;
    EXPECT_EQ(net->settings().second.fillRate, 0.0f);
    // Set directly so that the interstitial fills while the second network stays at 0; the two
    // checks after the run then tell the networks apart.
    net->settings().first.fillRate = 1;
    ReelNetwork::initialize(net->settings().testGameId, false);
    auto ad = InterstitialAd::create(unit());
    ad->loadAd(AdRequest{});
    run(0.5);
    EXPECT_FALSE(ReelNetwork::isReady());
    ad->show();
    ASSERT_TRUE(Registry::call(*c, "logAdState", Arg::none(), error)) << error;
    EXPECT_TRUE(eng.log().contains("Ad overlay interstitial " + unit() + " (Test Ad)"));
    ASSERT_TRUE(Registry::call(*c, "closeOverlay", Arg::none(), error)) << error;
    // The overlay is gone as soon as the operation returns, with no frame in between.
    EXPECT_FALSE(net->overlayShowing());
}

// The id is well formed, so the failure can only come from the networks not being installed. It is
// set inside loadAd, without a frame, unlike the failures of an installed network, which take the
// load time.
TEST(AdNetworksMissing, AdsWithoutInstalledNetworksFailWithWhatToDo) {
    Engine eng{EngineConfig{}, std::make_unique<TestPlatform>()};
    eng.log().setEcho(false);
    auto ad = InterstitialAd::create("skyads-unit-7e57ad500000-0002");
    ad->loadAd(AdRequest{});
    EXPECT_EQ(ad->loadState(), LoadState::Failed);
    EXPECT_TRUE(eng.log().contains(AdNetworks::notInstalledMessage()));
}

// A rewarded video's close button shows before its end; from then until the end the advert says that
// closing now loses the reward, and a close then pays nothing and says so in the log.
TEST(OverlayLines, ClosingARewardedVideoEarlySaysTheRewardIsLost) {
    struct Case {
        bool rewarded;
        double shown;
        const char* countdown;
        const char* early;
    };
    // The countdown rounds up: 5 - 2.5 leaves 2.5 s and reads 3 s. The warning needs a reward, a
    // shown time past the 2 s close delay and a video not yet over, so the last row has none
    // although it could be closed too.
    const Case cases[] = {
        {true, 1.0, "Reward in 4 s", ""},  // no close button yet
        {true, 2.5, "Reward in 3 s", "Close now and the reward is lost"},
        {true, 5.0, "Reward earned", ""},
        {false, 2.5, "Video ends in 3 s", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        // Filled by hand with no engine or network, as both lines are worked out from these four
        // fields alone.
        sky::adnet::OverlayInfo o;
        o.rewarded = c.rewarded;
        o.closeDelay = 2.0f;
        o.length = 5.0f;
        o.shownSeconds = c.shown;
        EXPECT_EQ(o.countdownLine(), c.countdown);
        EXPECT_EQ(o.earlyCloseLine(), c.early);
    }
}
