/*
 * Looks up the live AdsScript afresh for each advert request, so no pointer to a service outlives
 * the call that used it.
 */
#include "game/gameplay/ads_calls.h"

#include "engine/adnet/ad_networks.h"
#include "game/ads/ads_script.h"

namespace game::ads {

namespace {
AdsScript* service() { return AdsScript::instance.get(); }
}  // namespace

void ShowTopCentertBanner() {
    if (auto* s = service()) s->ShowTopCentertBanner();
}
void ShowBottomLeftLargeBanner() {
    if (auto* s = service()) s->ShowBottomLeftLargeBanner();
}
void HideBottomLeftLargeBanner() {
    if (auto* s = service()) s->HideBottomLeftLargeBanner();
}
void LevelComplete() {
    if (auto* s = service()) s->LevelComplete();
}
void LevelFail() {
    if (auto* s = service()) s->LevelFail();
}
void LevelPause() {
    if (auto* s = service()) s->LevelPause();
}

// Asks the engine's ad networks, not AdsScript, so it can be true while no placement service is
// live; without current networks it is false.
bool fullScreenAdShown() {
    const auto* networks = sky::adnet::AdNetworks::current();
    return networks && networks->overlay();
}

}  // namespace game::ads
