// Entry point of the first advertising network (banners, interstitials, rewarded videos): initialise
// it with a completion callback, raised in the next frame step. Ads may be loaded before the callback
// has come, as with the real network. Ad objects: BannerView, InterstitialAd, RewardedAd. Main thread.
#pragma once

#include <functional>

namespace sky::adnet {

struct AdNetwork {
    static void initialize(std::function<void()> onComplete);
    static bool initialized();
};

}  // namespace sky::adnet
