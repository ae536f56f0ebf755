/*
 * Loads an interstitial and hands it to the networks to show once per load: loadAd() clears used_,
 * and show() sets it again.
 */
#include "engine/adnet/interstitial_ad.h"

#include "engine/adnet/ad_networks.h"
#include "engine/core/log.h"

namespace sky::adnet {

std::shared_ptr<InterstitialAd> InterstitialAd::create(std::string unitId) {
    std::shared_ptr<InterstitialAd> ad(new InterstitialAd(std::move(unitId)));
    if (auto* net = AdNetworks::current()) net->countCreated(OverlayKind::Interstitial);
    return ad;
}

void InterstitialAd::loadAd(const AdRequest&) {
    used_ = false;
    beginLoad();
}

void InterstitialAd::show() {
    if (!isLoaded()) {
        logWarn("Interstitial " + unitId_ + " is not loaded; ignoring show (test isLoaded first)");
        return;
    }
    auto* net = AdNetworks::current();
    if (!net) { logError(AdNetworks::notInstalledMessage()); return; }
    // A refused overlay leaves used_ false, so the loaded ad can still be shown.
    if (net->openOverlay(shared_from_this(), OverlayKind::Interstitial)) used_ = true;
}

void InterstitialAd::loadFinished(bool ok, const std::string& message) {
    // State is updated before the events, so a handler that asks isLoaded() gets the new answer.
    AdUnit::loadFinished(ok, message);
    if (ok) onAdLoaded.raise();
    else onAdFailedToLoad.raise(message);
}

}  // namespace sky::adnet
