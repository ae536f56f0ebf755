/*
 * Loads a rewarded video, shows it once per load and turns the networks' hooks into events. show()
 * sets used_ only when openOverlay() accepts the ad, and loadAd() clears it.
 */
#include "engine/adnet/rewarded_ad.h"

#include "engine/adnet/ad_networks.h"
#include "engine/core/log.h"

namespace sky::adnet {

std::shared_ptr<RewardedAd> RewardedAd::create(std::string unitId) {
    std::shared_ptr<RewardedAd> ad(new RewardedAd(std::move(unitId)));
    if (auto* net = AdNetworks::current()) net->countCreated(OverlayKind::Rewarded);
    return ad;
}

void RewardedAd::loadAd(const AdRequest&) {
    used_ = false;
    beginLoad();
}

void RewardedAd::show() {
    auto* net = AdNetworks::current();
    if (!net) { logError(AdNetworks::notInstalledMessage()); return; }
    if (!isLoaded()) {
        // The captured pointer keeps the ad alive until the posted call runs, even if the game
        // drops its handle.
        auto self = std::static_pointer_cast<RewardedAd>(shared_from_this());
        net->post([self] { self->onAdFailedToShow.raise("The rewarded video is not loaded"); });
        return;
    }
    if (net->openOverlay(shared_from_this(), OverlayKind::Rewarded)) used_ = true;
}

void RewardedAd::overlayCompleted() {
    Reward r;
    // Without networks the reward keeps an empty type and amount 0.
    if (auto* net = AdNetworks::current()) r = {net->settings().rewardType, net->settings().rewardAmount};
    onUserEarnedReward.raise(r);
}

void RewardedAd::loadFinished(bool ok, const std::string& message) {
    AdUnit::loadFinished(ok, message);
    if (ok) onAdLoaded.raise();
    else onAdFailedToLoad.raise(message);
}

}  // namespace sky::adnet
