// The ad placement service on the real simulated networks: start-up requests, test ids, banner
// operations by their registered names, the level-end fallback, the pause advert, the interstitial and
// rewarded cycles, failed loads, never-requested placements and a newer service taking over.
#include <gtest/gtest.h>

#include <functional>

#include "app/scenario.h"
#include "engine/adnet/ad_networks.h"
#include "engine/adnet/reel_network.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/io/registry.h"
#include "engine/io/scene_file.h"
#include "game/ads/ads_script.h"
#include "game/ads/number_text.h"

using namespace sky;
using namespace sky::adnet;
using game::AdsScript;

namespace {

// The three ids differ only in their last digit, so comparing whole strings shows at once when one
// placement was handed another placement's id.
const char* kBannerUnit = "skyads-unit-5c1e0a7b3d29-1001";
const char* kInterstitialUnit = "skyads-unit-5c1e0a7b3d29-1002";
const char* kRewardedUnit = "skyads-unit-5c1e0a7b3d29-1003";

// Fixture with one engine, one active scene and the installed networks. The net pointer is set in
// SetUp and only borrowed, so tests use it to change fill rates and read counters but never free
// it.
struct Ads : ::testing::Test {
    Engine eng{EngineConfig{}, std::make_unique<TestPlatform>()};
    AdNetworks* net = nullptr;

    void SetUp() override {
        eng.log().setEcho(false);
        // Registration has to come before service() is called, because service() creates the
        // component by its class name through the registry.
        game::registerAdsComponents();
        // service() creates its object in the active scene, so one must exist before a test asks
        // for a service.
        eng.scenes().setActive(std::make_unique<Scene>("menu", 0));
        net = &install(eng);
    }
    // A service with production ids; `configure` sets fields before it wakes, as a scene file does.
    AdsScript* service(const std::function<void(AdsScript&)>& configure = {}) {
        SceneObject* o = eng.scenes().active()->create("AdsManager");
        // The object stays inactive while the component is attached and its fields are filled.
        // Waking it earlier would let the service start up without its ids and request flags.
        o->setActive(false);
        // The cast is unchecked and relies on the name "AdsScript" being registered for exactly
        // this class.
        auto* s = static_cast<AdsScript*>(o->attach(Registry::get().create("AdsScript")));
        s->MainAppId = "skyads-app-5c1e0a7b3d29";
        s->MainBannerId = kBannerUnit;
        s->MainInterstitialID = kInterstitialUnit;
        s->MainRewardedId = kRewardedUnit;
        s->MainReelId = "reel-42917305";
        // The callback runs after the default ids are assigned, so a test can override them as
        // well as set flags. The failed-load test replaces MainInterstitialID this way.
        if (configure) configure(*s);
        o->setActive(true);
        return s;
    }
    void run(double seconds) {
        // Adding 0.5 before the cast rounds to the nearest whole frame instead of cutting off.
        // run(0.5) gives 30 frames, run(0.1) gives 6 and run(1.0 / 60) gives exactly one.
        for (int i = 0, n = int(seconds * 60 + 0.5); i < n; ++i) eng.frame(1.0f / 60);
    }
    // Goes through the registry by name, as a scene binding would, so a test also covers the
    // registered spelling. A failed ASSERT here returns only from this helper; the calling test
    // records the failure and carries on.
    void call(AdsScript& s, const std::string& op) {
        std::string error;
        ASSERT_TRUE(Registry::call(s, op, Arg::none(), error)) << op << ": " << error;
    }
    // Searching backwards from position 0 can match only at the start of the line, which makes
    // this a prefix test. Text after the prefix is ignored.
    bool logged(const std::string& prefix) {
        for (auto& l : eng.log().lines())
            if (l.text.rfind(prefix, 0) == 0) return true;
        return false;
    }
    // Sets all eleven banner request flags. It is static so that it can be passed straight to
    // service() as the configure callback. A new banner flag belongs in this list, and the count
    // expected by the banner test must then change too.
    static void allBanners(AdsScript& s) {
        for (bool* f : {&s.Req_SmartBanner, &s.Req_TopLeftBanner, &s.Req_TopRightBanner, &s.Req_TopRightLargeBanner,
                        &s.Req_TopCenterBanner, &s.Req_BottomLeftBanner, &s.Req_BottomLeftLargeBanner,
                        &s.Req_BottomRightBanner, &s.Req_BottomRightLargeBanner, &s.Req_BottomCenterBanner,
                        &s.Req_TopLeftLargeBanner})
            *f = true;
    }
};

}  // namespace

// The start-up interstitial has no request flag here, yet one is created. Banners and the rewarded
// video are opt-in, and their pointers stay null until their flag asks for them.
TEST_F(Ads, StartUpWithEveryFlagFalseRequestsOneInterstitialOnly) {
    AdsScript* s = service();
    EXPECT_EQ(AdsScript::instance.get(), s);
    // The object was created in the "menu" scene, so this shows that waking moved it to the
    // persistent scene, where a change of active scene does not take it away.
    EXPECT_EQ(s->object().scene(), &eng.scenes().persistent());
    run(0.5);
    EXPECT_EQ(net->counters().interstitialsCreated, 1);
    EXPECT_EQ(net->counters().bannersCreated, 0);
    EXPECT_EQ(net->counters().rewardedCreated, 0);
    EXPECT_FALSE(s->SmartBanner || s->TopCenterBanner || s->rewardedAd);
    ASSERT_TRUE(s->Interstitial);
    EXPECT_TRUE(s->Interstitial->isLoaded());
    EXPECT_TRUE(eng.log().contains("HandleAdLoaded event received"));
}

// Both passes run on the same engine, so the second service starts while the first still exists.
// The ids are checked straight after service() returns, with no frame run, which means they must
// be chosen during waking.
TEST_F(Ads, TestModeReplacesProductionIdsAndRunsTheSecondNetworkInTestMode) {
    for (bool test : {false, true}) {
        // The banner flag is needed only because the last check dereferences TopCenterBanner,
        // which would be null without it.
        AdsScript* s = service([&](AdsScript& a) { a.isTest = test; a.Req_TopCenterBanner = true; });
        const AdNetSettings& cfg = net->settings();
        EXPECT_EQ(s->BannerId, test ? cfg.testBannerId : kBannerUnit);
        EXPECT_EQ(s->InterstitialID, test ? cfg.testInterstitialId : kInterstitialUnit);
        EXPECT_EQ(s->RewardedId, test ? cfg.testRewardedId : kRewardedUnit);
        EXPECT_EQ(s->AppId, test ? cfg.testAppId : s->MainAppId);
        // Nothing in this test sets TestReelId, so in test mode the id comes from the network
        // settings. The next test covers a scene that supplies its own.
        EXPECT_EQ(s->ReelId, test ? cfg.testGameId : "reel-42917305");
        EXPECT_EQ(s->TopCenterBanner->isTest(), test);
    }
}

// Builds its own engine instead of using the fixture, and leaves the production unit ids unset
// because only the second network is checked. The test id given on the component must win over the
// one in the settings, and must also reach the network as its game id.
TEST(AdsTestMode, SecondNetworkGetsTestModeAndSceneTestIdsWin) {
    Engine eng{EngineConfig{}, std::make_unique<TestPlatform>()};
    eng.log().setEcho(false);
    game::registerAdsComponents();
    eng.scenes().setActive(std::make_unique<Scene>("menu", 0));
    install(eng);
    SceneObject* o = eng.scenes().active()->create("AdsManager");
    o->setActive(false);
    auto* s = o->addComponent<AdsScript>();
    s->isTest = true;
    s->MainReelId = "reel-42917305";
    s->TestReelId = "reel-22222222";
    o->setActive(true);
    EXPECT_EQ(s->ReelId, "reel-22222222");
    EXPECT_TRUE(ReelNetwork::testMode());
    EXPECT_EQ(AdNetworks::current()->gameId(), "reel-22222222");
}

// Shows and hides each placement alone, so a name wired to the wrong banner turns up as a wrong
// size or position.
TEST_F(Ads, BannersStayHiddenUntilShownAndEachOperationNameReachesItsPlacement) {
    struct Case { const char* show; const char* hide; AdSize size; AdPosition pos; };
    // The names are looked up as text and must match the registered spelling letter for letter,
    // doubled consonants included. Size and position are needed together: TopLeft occurs with both
    // Banner and MediumRectangle, and Top occurs with both SmartBanner and Banner.
    const Case cases[] = {
        {"ShowSmartBanner", "HideSmartBanner", AdSize::SmartBanner, AdPosition::Top},
        {"ShowTopLeftBanner", "HideTopLeftBanner", AdSize::Banner, AdPosition::TopLeft},
        {"ShowTopRighttBanner", "HideTopRightBanner", AdSize::Banner, AdPosition::TopRight},
        {"ShowTopCentertBanner", "HideTopCenterBanner", AdSize::Banner, AdPosition::Top},
        {"ShowBottomLeftBanner", "HideBottomLeftBanner", AdSize::Banner, AdPosition::BottomLeft},
        {"ShowBottomRighttBanner", "HideBottomRightBanner", AdSize::Banner, AdPosition::BottomRight},
        {"ShowBottomCentertBanner", "HideBottomCenterBanner", AdSize::Banner, AdPosition::Bottom},
        {"ShowTopLeftLargeBanner", "HideTopLeftLargeBanner", AdSize::MediumRectangle, AdPosition::TopLeft},
        {"ShowTopRightLargeBanner", "HideTopRightLargeBanner", AdSize::MediumRectangle, AdPosition::TopRight},
        {"ShowBottomLeftLargeBanner", "HideBottomLeftLargeBanner", AdSize::MediumRectangle, AdPosition::BottomLeft},
        {"ShowBottomRightLargeBanner", "HideBottomRightLargeBanner", AdSize::MediumRectangle, AdPosition::BottomRight},
    };
    AdsScript* s = service(allBanners);
    run(0.5);
    // One banner for each flag set by allBanners. They are created at start-up but none is visible
    // before its show operation.
    EXPECT_EQ(net->counters().bannersCreated, 11);
    EXPECT_TRUE(net->visibleBanners().empty());
    for (auto& c : cases) {
        call(*s, c.show);
        call(*s, c.show);  // repeatable
        auto vis = net->visibleBanners();
        // ASSERT rather than EXPECT, because the next lines read vis[0] and would run past the end
        // of an empty list. Exactly one entry also proves that the repeated show added nothing.
        ASSERT_EQ(vis.size(), 1u) << c.show;
        EXPECT_EQ(vis[0].size, c.size) << c.show;
        EXPECT_EQ(vis[0].position, c.pos) << c.show;
        call(*s, c.hide);
        EXPECT_TRUE(net->visibleBanners().empty()) << c.hide;
    }
    // Two placements are shown first, so RemoveAllAds has more than one banner to hide.
    call(*s, "ShowTopCentertBanner");
    call(*s, "ShowBottomLeftLargeBanner");
    call(*s, "RemoveAllAds");
    EXPECT_TRUE(net->visibleBanners().empty());
}

// Both operations follow the same order. A loaded interstitial is shown and a new one requested;
// otherwise a ready video is shown and no request is made; with neither, nothing is shown but an
// interstitial is requested for next time.
TEST_F(Ads, LevelCompleteAndLevelFailFallBackToTheSecondNetwork) {
    struct Case { const char* op; bool interstitialLoaded; bool secondReady; OverlayKind shown; bool shows; int newRequests; };
    // Where shows is false, the shown column is only a filler and is not compared.
    const Case cases[] = {
        {"LevelComplete", true, true, OverlayKind::Interstitial, true, 1},
        {"LevelComplete", false, true, OverlayKind::Video, true, 0},
        {"LevelComplete", false, false, OverlayKind::Video, false, 1},
        {"LevelFail", true, false, OverlayKind::Interstitial, true, 1},
        {"LevelFail", false, true, OverlayKind::Video, true, 0},
        {"LevelFail", false, false, OverlayKind::Video, false, 1},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::string(c.op) + " loaded=" + std::to_string(c.interstitialLoaded) +
                     " ready=" + std::to_string(c.secondReady));
        // Each row gets its own engine, so an overlay left open or a counter raised by one row
        // cannot affect the next.
        Engine fresh{EngineConfig{}, std::make_unique<TestPlatform>()};
        fresh.log().setEcho(false);
        fresh.scenes().setActive(std::make_unique<Scene>("menu", 0));
        AdNetworks& n = install(fresh);
        // A rate of 1 stands for a load that succeeds and 0 for one that fails. Both rates are set
        // before the service wakes and makes its start-up request.
        n.settings().first.fillRate = c.interstitialLoaded ? 1.0f : 0.0f;
        n.settings().second.fillRate = c.secondReady ? 1.0f : 0.0f;
        SceneObject* o = fresh.scenes().active()->create("AdsManager");
        o->setActive(false);
        auto* s = o->addComponent<AdsScript>();
        s->isTest = true;
        o->setActive(true);
        // Half a second of frames lets the start-up request finish, so the operation meets a
        // settled state.
        for (int i = 0; i < 30; ++i) fresh.frame(1.0f / 60);
        auto before = s->Interstitial;
        int created = n.counters().interstitialsCreated;
        std::string error;
        ASSERT_TRUE(Registry::call(*s, c.op, Arg::none(), error)) << error;
        EXPECT_EQ(n.overlayShowing(), c.shows);
        if (c.shows) {
            EXPECT_EQ(n.overlay()->kind, c.shown);
        }
        EXPECT_EQ(n.counters().interstitialsCreated - created, c.newRequests);
        // The service replaces its interstitial object exactly when it makes a new request, so the
        // object is the same one only in the rows that expect no request.
        EXPECT_EQ(s->Interstitial == before, c.newRequests == 0);
    }
}

// The second network cannot fill here while the first has a loaded interstitial, the situation in
// which LevelComplete would show it. A pause must show nothing, leave that interstitial loaded and
// make no new request, so the counter stays at the single start-up one.
TEST_F(Ads, LevelPauseNeverUsesTheFirstNetwork) {
    net->settings().second.fillRate = 0;
    AdsScript* s = service();
    run(0.5);
    ASSERT_TRUE(s->Interstitial->isLoaded());
    call(*s, "LevelPause");
    EXPECT_FALSE(net->overlayShowing());
    EXPECT_TRUE(s->Interstitial->isLoaded());
    EXPECT_EQ(net->counters().interstitialsCreated, 1);
}

// The interstitial is still loaded after the video appears, so a pause does not use up the advert
// kept for the level end.
TEST_F(Ads, LevelPauseShowsTheSecondNetworksVideoWhenReady) {
    AdsScript* s = service();
    run(0.5);
    call(*s, "LevelPause");
    ASSERT_TRUE(net->overlayShowing());
    EXPECT_EQ(net->overlay()->kind, OverlayKind::Video);
    EXPECT_TRUE(s->Interstitial->isLoaded());
}

TEST_F(Ads, ShowInterstitialWithNothingLoadedShowsNothingAndRequests) {
    net->settings().first.fillRate = 0;
    AdsScript* s = service();
    run(0.5);
    call(*s, "ShowInterstitial");
    EXPECT_FALSE(net->overlayShowing());
    // One request came from start-up and failed; the second came from the show call.
    EXPECT_EQ(net->counters().interstitialsCreated, 2);
}

// Follows one interstitial from opening through a click to closing, then checks that its
// replacement has loaded.
TEST_F(Ads, InterstitialCycleLogsEachEventAndRequestsTheNextOne) {
    AdsScript* s = service();
    run(0.5);
    call(*s, "ShowInterstitial");
    EXPECT_EQ(net->overlay()->kind, OverlayKind::Interstitial);
    run(0.1);
    net->clickOverlay();
    call(*s, "closeOverlay");
    run(0.5);
    for (auto* line : {"HandleAdOpened event received", "HandleAdLeavingApplication event received",
                       "HandleAdClosed event received"})
        EXPECT_TRUE(eng.log().contains(line)) << line;
    // Exactly two loads: the one from start-up and the one requested during the cycle. A third
    // would mean the service asks twice for each advert shown.
    EXPECT_EQ(eng.log().count("HandleAdLoaded event received"), 2u);
    EXPECT_TRUE(s->Interstitial->isLoaded());
}

// The reward and the close each trigger a request, so the video requested on the reward is dropped
// in favour of the one requested on close.
TEST_F(Ads, EarnedRewardThenClosedRequestsTwoVideosTheSecondReplacingTheFirst) {
    AdsScript* s = service([](AdsScript& a) { a.Req_RewardedVideo = true; });
    run(0.5);
    // Keeps its own reference, because the service replaces rewardedAd while this advert is still
    // sending events.
    auto watched = s->rewardedAd;
    ASSERT_TRUE(watched->isLoaded());
    std::shared_ptr<RewardedAd> afterReward, afterClose;
    // Handlers run in the order they were added. The service subscribed first, so by the time this
    // one runs rewardedAd already points at the replacement, and the lambda records which one.
    watched->onUserEarnedReward += [&](const Reward&) { afterReward = s->rewardedAd; };  // after the service's
    watched->onAdClosed += [&] { afterClose = s->rewardedAd; };
    call(*s, "ShowRewardedVideo");
    run(0.1);
    EXPECT_TRUE(eng.log().contains("HandleRewardedAdOpening event received"));
    call(*s, "finishOverlay");
    run(1.0 / 60);
    EXPECT_TRUE(eng.log().contains("HandleRewardedAdRewarded event received for 10 coins"));
    EXPECT_TRUE(eng.log().contains("HandleRewardedAdClosed event received"));
    // One request at start-up, one after the reward and one after the close.
    EXPECT_EQ(net->counters().rewardedCreated, 3);
    ASSERT_TRUE(afterReward && afterClose);
    EXPECT_NE(afterReward, watched);
    EXPECT_NE(afterClose, afterReward);
    EXPECT_EQ(s->rewardedAd, afterClose);
}

TEST_F(Ads, ShowRewardedVideoNotLoadedRequestsAnother) {
    net->settings().first.fillRate = 0;
    AdsScript* s = service([](AdsScript& a) { a.Req_RewardedVideo = true; });
    run(0.5);
    call(*s, "ShowRewardedVideo");
    EXPECT_FALSE(net->overlayShowing());
    // The failed start-up request plus the one made by the show call.
    EXPECT_EQ(net->counters().rewardedCreated, 2);
}

// Two different causes of failure lead to the same behaviour: a rejected id with a full fill rate,
// and a valid id with no fill.
TEST_F(Ads, FailedLoadLogsTheMessageAndIsRequestedAgainOnlyByTheNextShowPath) {
    struct Case { const char* interstitialId; float fill; const char* message; };
    const Case cases[] = {
        {"skyads-app-5c1e0a7b3d29", 1.0f,
         "HandleFailedToReceiveAd event received with message: Ad unit id 'skyads-app-5c1e0a7b3d29' "
         "looks like an app id"},
        {kInterstitialUnit, 0.0f, "HandleFailedToReceiveAd event received with message: No fill"},
    };
    for (auto& c : cases) {
        net->settings().first.fillRate = c.fill;
        // Both cases share one engine and its counters keep rising, so each case measures the
        // difference from its own starting value.
        int before = net->counters().interstitialsCreated;
        AdsScript* s = service([&](AdsScript& a) { a.MainInterstitialID = c.interstitialId; });
        run(0.5);
        EXPECT_TRUE(logged(c.message)) << c.message;
        // Twenty seconds is 1200 frames, and the count must still be the single start-up request.
        // The show call that follows raises it to two.
        run(20);  // no retry timer
        EXPECT_EQ(net->counters().interstitialsCreated - before, 1);
        call(*s, "ShowInterstitial");
        EXPECT_EQ(net->counters().interstitialsCreated - before, 2);
    }
}

// With no flags set these placements are null, and the operations must cope with that. The log
// line names both the placement and the operation that was ignored.
TEST_F(Ads, NeverRequestedPlacementsLogOneLineAndDoNothing) {
    AdsScript* s = service();
    run(0.5);
    int banners = net->counters().bannersCreated, rewarded = net->counters().rewardedCreated;
    call(*s, "ShowTopCentertBanner");
    call(*s, "HideBottomLeftLargeBanner");
    call(*s, "ShowRewardedVideo");
    EXPECT_EQ(eng.log().count("Banner TopCenterBanner was never requested; ignoring ShowTopCentertBanner"), 1u);
    EXPECT_TRUE(eng.log().contains("Banner BottomLeftLargeBanner was never requested; ignoring HideBottomLeftLargeBanner"));
    EXPECT_TRUE(eng.log().contains("Rewarded video was never requested; ignoring ShowRewardedVideo"));
    EXPECT_TRUE(net->visibleBanners().empty());
    EXPECT_FALSE(net->overlayShowing());
    EXPECT_EQ(net->counters().bannersCreated, banners);
    EXPECT_EQ(net->counters().rewardedCreated, rewarded);
}

// Only one service is in charge at a time. Waking a second one retires the first and hides its
// banners at once, before any frame runs.
TEST_F(Ads, ANewerServiceTakesOverAndTheOlderOneHidesItsBanners) {
    AdsScript* first = service([](AdsScript& a) { a.Req_TopCenterBanner = true; });
    run(0.5);
    first->ShowTopCentertBanner();
    ASSERT_EQ(net->visibleBanners().size(), 1u);
    AdsScript* second = service([](AdsScript& a) { a.Req_TopCenterBanner = true; });
    EXPECT_EQ(AdsScript::instance.get(), second);
    EXPECT_TRUE(first->retired());
    EXPECT_TRUE(net->visibleBanners().empty());
    run(0.5);
    first->ShowTopCentertBanner();  // a call still bound to the old one reaches the new one
    ASSERT_EQ(net->visibleBanners().size(), 1u);
    EXPECT_TRUE(second->TopCenterBanner->visible());
    // The forwarded call must show only the new service's banner; showing the old one as well
    // would leave two on screen.
    EXPECT_FALSE(first->TopCenterBanner->visible());
}

TEST_F(Ads, SceneFileDeclaresTheServiceAndDemoButtonsDriveIt) {
    eng.assets().setDir(std::string(SKY_ADS_TEST_DIR));
    std::string error;
    auto scene = SceneBuilder::buildNow("ads_scene.json", 0, eng.assets(), error);
    ASSERT_TRUE(scene) << error;
    // Making the scene active is what wakes the service it declares, so AdsScript::instance is
    // read only after this.
    eng.scenes().setActive(std::move(scene));
    AdsScript* s = AdsScript::instance.get();
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->isTest);
    EXPECT_EQ(s->BannerId, net->settings().testBannerId);
    run(0.5);
    SceneObject* demo = eng.scenes().active()->findByPath("/Demo");
    ASSERT_TRUE(demo);
    // The component is found by class name and driven through the registry, so the test depends on
    // the registered names and not on the DemoScript type.
    Component* d = demo->getComponentByClass("DemoScript");
    ASSERT_TRUE(d);
    ASSERT_TRUE(Registry::call(*d, "ShowBannerLarge", Arg::none(), error)) << error;
    auto vis = net->visibleBanners();
    ASSERT_EQ(vis.size(), 1u);
    EXPECT_EQ(vis[0].position, AdPosition::TopRight);
    EXPECT_TRUE(vis[0].test);
    ASSERT_TRUE(Registry::call(*d, "HideBannerLarge", Arg::none(), error)) << error;
    EXPECT_TRUE(net->visibleBanners().empty());
    ASSERT_TRUE(Registry::call(*d, "HideBanner", Arg::none(), error)) << error;
    // The demo's HideBanner ends at TopLeftBanner, which the scene did not request. The log keeps
    // the name HideBanner, the operation the demo was asked for.
    EXPECT_TRUE(eng.log().contains("Banner TopLeftBanner was never requested; ignoring HideBanner"));
    ASSERT_TRUE(Registry::call(*d, "ShowInterstitial", Arg::none(), error)) << error;
    EXPECT_TRUE(net->overlayShowing());
}

TEST_F(Ads, ScenarioCallsReachTheServiceKeptAcrossLoads) {
    eng.assets().setDir(std::string(SKY_ADS_TEST_DIR));
    std::string error;
    auto scene = SceneBuilder::buildNow("ads_scene.json", 0, eng.assets(), error);
    ASSERT_TRUE(scene) << error;
    eng.scenes().setActive(std::move(scene));
    // The runner advances time only through this callback, so the scenario's waits become engine
    // frames.
    ScenarioRunner runner(eng, [&](float dt) { eng.frame(dt); });
    // A result of 0 means the scenario passed; otherwise the runner's message says what went
    // wrong.
    EXPECT_EQ(runner.run(std::string(SKY_ADS_TEST_DIR) + "/ads_flow.scenario"), 0) << runner.message();
}

TEST(AdsNumberText, AmountsPrintLikeTheRuntimesDefaultDoubleText) {
    // The cases pin 15 significant digits: 0.1 + 0.2 is slightly above 0.3 as a double and prints
    // as 0.3. They also pin both switches to exponent form, between 123456789012345 and 1E+15 at
    // the top and between 0.0001 and 1E-05 at the bottom, with at least two exponent digits.
    const std::pair<double, const char*> cases[] = {
        {10, "10"}, {0.5, "0.5"}, {-2.25, "-2.25"}, {0, "0"}, {0.1 + 0.2, "0.3"}, {1.0 / 3, "0.333333333333333"},
        {123456789012345.0, "123456789012345"}, {1e15, "1E+15"}, {2.5e20, "2.5E+20"}, {0.0001, "0.0001"},
        {0.00001, "1E-05"}, {1234.5678, "1234.5678"},
    };
    for (auto& [value, text] : cases) EXPECT_EQ(game::defaultDoubleText(value), text) << value;
}
