// The rewarded-video button on the real simulated networks: each reward index pays once for a video
// watched to the end, through the second network or the service's fallback video; skipped videos, a
// result for a video never started, and indices with no live target pay nothing.
#include "tests/garage/garage_fixture.h"

#include "engine/adnet/reel_network.h"
#include "game/garage/garage_links.h"
#include "game/garage/reel_ads_rewarded_button.h"
#include "game/garage/vehicle_selection_manager.h"
#include "game/gameplay/game_manager.h"
#include "game/gameplay/run_sequences.h"

using namespace garagetest;
using game::ReelAdsRewardedButton;

namespace {

struct Rewarded : World {
    ReelAdsRewardedButton* button = nullptr;
    game::AdsScript* ads = nullptr;

    void start(int buildIndex, const char* sceneName) {
        eng.scenes().setActive(std::make_unique<sky::Scene>(sceneName, buildIndex));
        auto* svc = scene().create("AdsService");
        svc->setActive(false);
        ads = svc->addComponent<game::AdsScript>();
        ads->isTest = true;
        ads->Req_RewardedVideo = true;
        svc->setActive(true);
        button = scene().create("Rewarded")->addComponent<ReelAdsRewardedButton>();
        seconds(1.0);  // both networks load their videos
    }
    // The video now on screen is watched to the end (finish) or closed early, then the frames run on.
    void watch(bool toTheEnd) {
        if (toTheEnd) ASSERT_TRUE(net->finishOverlay());
        else ASSERT_TRUE(net->closeOverlay());
        frames(3);
    }
    int coins() { return prefs().getInt(keys::Coins); }
    size_t logged(const char* line) { return eng.log().count(line); }
};

}  // namespace

TEST_F(Rewarded, IndexZeroInTheMenuPaysAndLogsTheScene) {
    start(0, "menu");
    prefs().setInt(keys::Coins, 100);
    button->showRewarded(0);
    EXPECT_EQ(prefs().getInt(keys::RewardedIndex), 0);
    frames(2);
    watch(true);
    EXPECT_EQ(coins(), 600);
    EXPECT_EQ(logged("Coins given on Scene: menu"), 1u);
    EXPECT_EQ(logged("600"), 1u);
    EXPECT_EQ(logged("Rewarded Has Done!"), 1u);
}

TEST_F(Rewarded, IndexZeroInGameplayPaysWithoutTheSceneLine) {
    start(1, "gameplay");
    button->showRewarded(0);
    frames(2);
    watch(true);
    EXPECT_EQ(coins(), 500);
    EXPECT_EQ(logged("Coins given on Scene: gameplay"), 0u);
    EXPECT_EQ(logged("Rewarded Has Done!"), 1u);
}

TEST_F(Rewarded, SkippedVideoPaysNothing) {
    start(0, "menu");
    button->showRewarded(0);
    frames(2);
    watch(false);
    EXPECT_EQ(coins(), 0);
    EXPECT_EQ(logged("Rewarded Has Done!"), 0u);
    // The next video pays as usual.
    seconds(1.0);
    button->showRewarded(0);
    frames(2);
    watch(true);
    EXPECT_EQ(coins(), 500);
}

TEST_F(Rewarded, AResultForAVideoNeverStartedPaysNothing) {
    start(0, "menu");
    prefs().setInt(keys::RewardedIndex, 0);
    button->RewardedVideoEvent(sky::adnet::ShowResult::Finished);
    EXPECT_EQ(coins(), 0);
    // And a video pays once, however many results are reported for it.
    button->showRewarded(0);
    frames(2);
    watch(true);
    button->RewardedVideoEvent(sky::adnet::ShowResult::Finished);
    EXPECT_EQ(coins(), 500);
}

TEST_F(Rewarded, TheFallbackVideoPaysOnceWhenWatchedToTheEnd) {
    start(0, "menu");
    // The second network has nothing for this button's placement.
    button->zoneId = "noSuchPlacement";
    ASSERT_TRUE(ads->rewardedAd && ads->rewardedAd->isLoaded());
    button->showRewarded(0);
    frames(2);
    watch(true);
    EXPECT_EQ(coins(), 500);
    seconds(1.0);
    EXPECT_EQ(coins(), 500);
}

TEST_F(Rewarded, IndicesWithoutALiveTargetOrOutOfRangePayNothing) {
    struct Case {
        int index;
        const char* line;
    };
    start(0, "menu");
    for (Case c : {Case{1, "Rewarded video 1 (double the reward) finished with no level running; nothing is paid"},
                   Case{2, "Rewarded video 2 (palette colour) finished outside the garage; nothing is paid"},
                   Case{3, "Rewarded video 3 (revive) finished with no level running; nothing is paid"},
                   Case{7, "Nothing Happened"}}) {
        SCOPED_TRACE(c.index);
        seconds(1.0);
        button->showRewarded(c.index);
        frames(2);
        watch(true);
        EXPECT_EQ(logged(c.line), 1u);
        EXPECT_EQ(coins(), 0);
    }
    EXPECT_EQ(prefs().getInt(keys::ColorSelectedFromPallete), 0);
}

TEST_F(Rewarded, IndexOneDoublesOncePerCompletionAndThreeRevives) {
    start(1, "gameplay");
    auto* gmObject = scene().create("GameManager");
    gmObject->setActive(false);
    auto* gm = gmObject->addComponent<game::GameManager>();
    gm->setEnabled(false);  // a bare controller: only its reward operations are used
    gmObject->addComponent<game::RunSequences>();  // the revive is one of the run's sequences
    gmObject->setActive(true);
    ASSERT_EQ(game::GameManager::instance.get(), gm);
    gm->levelReward = 150;
    gm->levelCompleteStarted = true;
    prefs().setInt(keys::Coins, 150);
    for (int i = 0; i < 2; ++i) {
        seconds(1.0);
        button->showRewarded(1);
        frames(2);
        watch(true);
    }
    EXPECT_EQ(coins(), 300) << "a second video for the same completion pays nothing";
    // The next completion may be doubled again.
    gm->levelCompleteStarted = false;
    frames(2);
    gm->levelCompleteStarted = true;
    seconds(1.0);
    button->showRewarded(1);
    frames(2);
    watch(true);
    EXPECT_EQ(coins(), 450);

    gm->isGameOver = true;
    seconds(1.0);
    button->showRewarded(3);
    frames(2);
    watch(true);
    EXPECT_FALSE(gm->isGameOver) << "revived";
}

TEST_F(Rewarded, IndexTwoPaysThePaletteColourOnShow) {
    start(0, "menu");
    auto* car = spawnCar(0);
    auto* shopObject = scene().create("Shop");
    auto* shop = shopObject->addComponent<game::vehicleSelectionManager>();
    shop->colorRewardedApply = scene().create("VideoApply");
    shop->colorCoinsApply = scene().create("CoinsApply");
    frames(2);
    shop->checkAdReady();
    EXPECT_TRUE(shop->colorRewardedApply->activeSelf());
    EXPECT_FALSE(shop->colorCoinsApply->activeSelf());
    const Color pick{0.5f, 0.2f, 0.6f, 1};
    car->getComponentInChildren<game::ColorLoader>()->setPaint(pick);
    prefs().setInt(keys::Coins, 800);
    shop->applyByRewardedVideo();
    frames(2);
    watch(true);
    EXPECT_EQ(prefs().getInt(keys::ColorSelectedFromPallete), 1);
    EXPECT_TRUE(sameRgb(game::storedPaletteColor(), pick));
    EXPECT_EQ(coins(), 800);
    // The same colour again needs no second video.
    seconds(1.0);
    shop->applyByRewardedVideo();
    frames(2);
    EXPECT_EQ(net->overlay(), nullptr);
}
