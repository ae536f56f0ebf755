/*
 * Starts rewarded videos and turns each outcome into at most one reward. A request stores the
 * reward index, takes a new ticket and shows a video from ReelNetwork or, when that zone is not
 * ready, from AdsScript. The callbacks of both sources meet in finished(), which lets the pending
 * ticket through to RewardedVideoEvent() and from there, for a finished video, to pay(). pay()
 * reads the index back from the store, so it has to be written before the video starts.
 */
#include "game/garage/reel_ads_rewarded_button.h"

#include "engine/adnet/reel_network.h"
#include "engine/adnet/rewarded_ad.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/io/registry.h"
#include "engine/store/pref_store.h"
#include "engine/ui/canvas.h"
#include "game/ads/ads_script.h"
#include "game/common/scene_helpers.h"
#include "game/garage/garage_links.h"
#include "game/garage/vehicle_selection_manager.h"
#include "game/gameplay/game_manager.h"
#include "game/state/keys.h"
#include "game/state/wallet.h"

namespace game {

sky::Ref<ReelAdsRewardedButton> ReelAdsRewardedButton::instance;

namespace {
constexpr int kMenuBuildIndex = 0;
}  // namespace

void ReelAdsRewardedButton::awake() {
    // A later copy takes the place only when the earlier one is gone, so callers keep talking to
    // the same button.
    if (!instance.alive()) instance = this;
}

void ReelAdsRewardedButton::update() {
    // A new completion (restart, next level) may be doubled again.
    auto* gm = GameManager::instance.get();
    // With no level, or before its completion starts, the flag drops on each frame; it stays up
    // only through the completion that set it.
    if (!gm || !gm->levelCompleteStarted) doubled_ = false;
}

void ReelAdsRewardedButton::showRewarded(int rewardedIndex) {
    // Checked before the index is written: pay() reads the index when the video ends, so storing a
    // new one now would change what the running video pays.
    if (videoPending()) {
        sky::logInfo("A rewarded video is already on screen; wait for it to close");
        return;
    }
    prefs().setInt(keys::RewardedIndex, rewardedIndex);
    ShowRewarded();
}

void ReelAdsRewardedButton::ShowRewarded() {
    if (videoPending()) return;
    // The first ticket is 1, which leaves 0 free to mean that no video is pending.
    const uint64_t ticket = ++nextTicket_;
    // The callbacks hold a Ref instead of a raw pointer, because a video can outlive this
    // component; get() then gives null and the result is dropped.
    sky::Ref<ReelAdsRewardedButton> self = this;
    if (sky::adnet::ReelNetwork::isReady(zoneId)) {
        // Set before show(), so a callback that arrives during that call already finds its ticket.
        pending_ = ticket;
        sky::adnet::ShowOptions options;
        options.resultCallback = [self, ticket](sky::adnet::ShowResult r) {
            if (auto* b = self.get()) b->finished(ticket, r);
        };
        sky::adnet::ReelNetwork::show(zoneId, std::move(options));
        return;
    }
    auto* ads = AdsScript::instance.get();
    auto video = ads ? ads->rewardedAd : nullptr;
    if (!video || !video->isLoaded()) return;  // no video anywhere: nothing happens
    // The fallback video pays too (watched to the end), once: each video object shows only once.
    pending_ = ticket;
    // Whichever of the three events comes first settles the ticket. After an earned reward the
    // close that follows finds pending_ at 0 and is ignored, so it neither pays again nor cancels
    // the reward.
    video->onUserEarnedReward.subscribe([self, ticket](const sky::adnet::Reward&) {
        if (auto* b = self.get()) b->finished(ticket, sky::adnet::ShowResult::Finished);
    });
    video->onAdClosed.subscribe([self, ticket] {
        if (auto* b = self.get()) b->finished(ticket, sky::adnet::ShowResult::Skipped);
    });
    video->onAdFailedToShow.subscribe([self, ticket](const std::string&) {
        if (auto* b = self.get()) b->finished(ticket, sky::adnet::ShowResult::Failed);
    });
    video->show();
}

void ReelAdsRewardedButton::Car2Unlock() { CarNo = 2; ShowRewarded(); }
void ReelAdsRewardedButton::Car3Unlock() { CarNo = 3; ShowRewarded(); }
void ReelAdsRewardedButton::Car4Unlock() { CarNo = 4; ShowRewarded(); }

void ReelAdsRewardedButton::finished(uint64_t ticket, sky::adnet::ShowResult result) {
    // If ticket 5 has paid and ticket 6 is pending, a late close of 5 stops here and cannot end
    // video 6.
    if (ticket != pending_) return;  // this video has paid or closed already
    RewardedVideoEvent(result);
}

void ReelAdsRewardedButton::RewardedVideoEvent(sky::adnet::ShowResult result) {
    if (!videoPending()) {
        sky::logInfo("A video result arrived with no rewarded video started; nothing is paid");
        return;
    }
    // Cleared for each result, paid or not, so that the next video can start; clearing it before
    // pay() also keeps a repeated event from paying twice.
    pending_ = 0;
    if (result != sky::adnet::ShowResult::Finished) return;
    pay();
}

void ReelAdsRewardedButton::RewardedVideoEventCode(int result) {
    using sky::adnet::ShowResult;
    // A code other than 1 or 2 counts as failed and pays nothing.
    RewardedVideoEvent(result == 2 ? ShowResult::Finished : result == 1 ? ShowResult::Skipped : ShowResult::Failed);
}

void ReelAdsRewardedButton::pay() {
    const int index = prefs().getInt(keys::RewardedIndex);
    auto* gm = GameManager::instance.get();
    switch (index) {
        case 0: {
            // The coins are added in whatever scene is active; the label refresh below is limited
            // to the menu scene.
            wallet().add(kCoinReward);
            sky::Scene* scene = sky::engine().scenes().active();
            if (scene && scene->buildIndex() == kMenuBuildIndex) {
                refreshCoinLabels();
                sky::logInfo("Coins given on Scene: " + scene->name());
            }
            break;
        }
        case 1:
            if (!gm) {
                sky::logError("Rewarded video 1 (double the reward) finished with no level running; nothing is paid");
                return;
            }
            // Both conditions guard against a second payment: the completion must have started,
            // and this component must not have doubled it yet.
            if (!gm->levelCompleteStarted || doubled_) {
                sky::logInfo("This level's reward has been doubled already; nothing more is paid");
                return;
            }
            doubled_ = true;
            gm->doubleCoinsOnRewardedAd();
            break;
        case 2: {
            auto* shop = vehicleSelectionManager::instance.get();
            if (!shop) {
                sky::logError("Rewarded video 2 (palette colour) finished outside the garage; nothing is paid");
                return;
            }
            // Adds no coins: the shop stores the palette colour on show as paid and puts it on the
            // car.
            shop->paletteColorPaidByVideo();
            refreshCoinLabels();
            break;
        }
        case 3:
            if (!gm) {
                sky::logError("Rewarded video 3 (revive) finished with no level running; nothing is paid");
                return;
            }
            gm->resetPositionAfterVideoAd();
            gm->carOutOfWater();  // the splash ends with the revive
            sky::logInfo("Rewarded Has Done!");
            return;
        default:
            sky::logInfo("Nothing Happened");
            sky::logInfo("Rewarded Has Done!");
            return;
    }
    sky::logInfo(std::to_string(wallet().balance()));
    sky::logInfo("Rewarded Has Done!");
}

void ReelAdsRewardedButton::checkAdReady() {
    auto* shop = vehicleSelectionManager::instance.get();
    if (!shop) return;
    // The answer comes back as a call into the shop, which then offers either the video button or
    // the coins button.
    if (sky::adnet::ReelNetwork::isReady(zoneId)) shop->ifAdIsReady();
    else shop->ifAdIsNotReady();
}

void ReelAdsRewardedButton::hideEntity(sky::SceneObject* o) {
    if (o) o->setActive(false);
    if (object().childCount() == 0) return;
    if (auto* first = object().child(0))
        if (auto* canvas = first->getComponent<sky::Canvas>()) canvas->sortingOrder = 0;
}

void ReelAdsRewardedButton::reflect(sky::ClassBuilder<ReelAdsRewardedButton>& b) {
    using R = ReelAdsRewardedButton;
    SKY_REFLECT_FIELDS(b, REEL_ADS_REWARDED_BUTTON_FIELDS);
    // The name RewardedVideoEvent is bound to RewardedVideoEventCode, so a binding passes a plain
    // number instead of the enum.
    b.op("showRewarded", &R::showRewarded)
        .op("ShowRewarded", &R::ShowRewarded)
        .op("Car2Unlock", &R::Car2Unlock)
        .op("Car3Unlock", &R::Car3Unlock)
        .op("Car4Unlock", &R::Car4Unlock)
        .op("RewardedVideoEvent", &R::RewardedVideoEventCode)
        .op("checkAdReady", &R::checkAdReady)
        .op("hideEntity", &R::hideEntity);
}

}  // namespace game
