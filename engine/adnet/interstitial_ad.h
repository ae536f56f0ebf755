// An interstitial of the first network: a full-screen ad loaded ahead of time and shown once. Events
// (raised in the networks' frame step on the main thread): loaded, failed to load (with the network's
// message), opening, closed, leaving the application (the player tapped the ad). Showing covers the
// screen until closed; it pauses nothing. Made with create(); the game holds the shared handle.
#pragma once

#include <memory>
#include <string>

#include "engine/adnet/ad_event.h"
#include "engine/adnet/ad_types.h"
#include "engine/adnet/ad_unit.h"

namespace sky::adnet {

class InterstitialAd final : public AdUnit {
public:
    static std::shared_ptr<InterstitialAd> create(std::string unitId);

    AdEvent<> onAdLoaded;
    AdEvent<const std::string&> onAdFailedToLoad;
    AdEvent<> onAdOpening;
    AdEvent<> onAdClosed;
    AdEvent<> onAdLeavingApplication;

    void loadAd(const AdRequest& request);
    // True when show() can present an ad at once (loaded and not yet shown).
    bool isLoaded() const { return state_ == LoadState::Loaded && !used_ && !destroyed_; }
    void show();
    void destroy() { retire(); }

private:
    explicit InterstitialAd(std::string unitId) : AdUnit(std::move(unitId)) {}
    void loadFinished(bool ok, const std::string& message) override;
    void overlayOpened() override { onAdOpening.raise(); }
    void overlayClosed() override { onAdClosed.raise(); }
    void overlayClicked() override { onAdLeavingApplication.raise(); }
    bool used_ = false;
};

}  // namespace sky::adnet
