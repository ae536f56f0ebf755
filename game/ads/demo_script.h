// DemoScript: four demonstration buttons driving the ad placement service through its `instance`:
// the interstitial, the top-right large banner, and hiding the top-left and top-right large banners
// through their handles. Does nothing but log while no service is live. Main thread only.
#pragma once

#include "engine/core/component.h"

namespace sky {
template <class T> class ClassBuilder;
}

namespace game {

class DemoScript : public sky::Component {
public:
    void ShowInterstitial();
    void ShowBannerLarge();
    void HideBanner();
    void HideBannerLarge();

    static void reflect(sky::ClassBuilder<DemoScript>& b);
};

}  // namespace game
