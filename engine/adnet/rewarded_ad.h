// A rewarded video of the first network. Showing covers the screen and runs a countdown; watched to the
// end it raises user-earned-reward (type and amount from the settings) at that moment, then closed when
// the player closes it; closed before the end it raises closed only. Events are raised in the networks'
// frame step on the main thread. Made with create(); the game holds the shared handle.
#pragma once

#include <memory>
#include <string>

#include "engine/adnet/ad_event.h"
#include "engine/adnet/ad_types.h"
#include "engine/adnet/ad_unit.h"

namespace sky::adnet {

class RewardedAd final : public AdUnit {
public:
    static std::shared_ptr<RewardedAd> create(std::string unitId);

    AdEvent<> onAdLoaded;
    AdEvent<const std::string&> onAdFailedToLoad;
    AdEvent<const std::string&> onAdFailedToShow;
    AdEvent<> onAdOpening;
    AdEvent<const Reward&> onUserEarnedReward;
    AdEvent<> onAdClosed;

    void loadAd(const AdRequest& request);
    bool isLoaded() const { return state_ == LoadState::Loaded && !used_ && !destroyed_; }
    // Not loaded: raises failed-to-show in the next frame step.
    void show();
    void destroy() { retire(); }

private:
    explicit RewardedAd(std::string unitId) : AdUnit(std::move(unitId)) {}
    void loadFinished(bool ok, const std::string& message) override;
    void overlayOpened() override { onAdOpening.raise(); }
    void overlayCompleted() override;
    void overlayClosed() override { onAdClosed.raise(); }
    bool used_ = false;
};

}  // namespace sky::adnet
