/*
 * Passes four ops on to the AdsScript found in `instance` at the time of each call, keeping no
 * pointer between calls.
 */
#include "game/ads/demo_script.h"

#include "engine/core/log.h"
#include "engine/io/registry.h"
#include "game/ads/ads_script.h"

namespace game {
namespace {

// A null result, already logged with `op`, tells the caller to do nothing.
AdsScript* service(const char* op) {
    AdsScript* s = AdsScript::instance.get();
    if (!s) sky::logInfo(std::string("No ad service is live; ignoring DemoScript.") + op);
    return s;
}

// Hides the banner directly instead of through AdsScript's Hide methods, so the log names the
// DemoScript op.
void hideThroughHandle(const std::shared_ptr<sky::adnet::BannerView>& banner, const char* placement, const char* op) {
    if (banner) banner->hide();
    else sky::logInfo(std::string("Banner ") + placement + " was never requested; ignoring " + op);
}

}  // namespace

void DemoScript::ShowInterstitial() {
    if (auto* s = service("ShowInterstitial")) s->ShowInterstitial();
}

void DemoScript::ShowBannerLarge() {
    if (auto* s = service("ShowBannerLarge")) s->ShowTopRightLargeBanner();
}

// Acts on the small top-left banner, whereas the two Large ops act on the large top-right one.
void DemoScript::HideBanner() {
    if (auto* s = service("HideBanner")) hideThroughHandle(s->TopLeftBanner, "TopLeftBanner", "HideBanner");
}

void DemoScript::HideBannerLarge() {
    if (auto* s = service("HideBannerLarge"))
        hideThroughHandle(s->TopRightLargeBanner, "TopRightLargeBanner", "HideBannerLarge");
}

void DemoScript::reflect(sky::ClassBuilder<DemoScript>& b) {
    b.op("ShowInterstitial", &DemoScript::ShowInterstitial)
        .op("ShowBannerLarge", &DemoScript::ShowBannerLarge)
        .op("HideBanner", &DemoScript::HideBanner)
        .op("HideBannerLarge", &DemoScript::HideBannerLarge);
}

}  // namespace game
