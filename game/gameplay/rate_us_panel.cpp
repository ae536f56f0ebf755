/*
 * Decides after a level whether to ask for a rating, and handles the two answers. Showing the
 * panel hides the bottom-left banner, and declining brings it back. Accepting stores a 1 in the
 * preferences, which the next due check reads.
 */
#include "game/gameplay/rate_us_panel.h"

#include "engine/core/engine.h"
#include "engine/io/registry.h"
#include "engine/store/pref_store.h"
#include "game/common/scene_helpers.h"
#include "game/common/rate_stars.h"
#include "game/gameplay/ads_calls.h"
#include "game/state/keys.h"

namespace game {

namespace {

bool ratingPanelDue(int level, int rated) {
    switch (level) {
        case 4: case 14: case 24: case 34: return rated == 0;
        // A stored 1 silences levels 4, 14, 24 and 34 but not this group; a value other than 0 or
        // 1 silences both.
        case 9: case 19: case 29: case 39: return rated == 0 || rated == 1;
        default: return false;
    }
}

}  // namespace

void RateUsPanel::showIfDue(int level) {
    for (auto& tile : crossPromoAdsOnRateUs) hide(tile);
    // Drawn before the due check, so a random number is used up even when the panel stays hidden.
    const int r = sky::engine().random().range(0, static_cast<int>(crossPromoAdsOnRateUs.size()));
    if (!ratingPanelDue(level, sky::engine().prefs().getInt(keys::RateUsButtonClicked))) return;
    object().setActive(true);
    ads::HideBottomLeftLargeBanner();
    if (auto* tile = sky::checkedAt(crossPromoAdsOnRateUs, r, "crossPromoAdsOnRateUs")) show(*tile);
}

void RateUsPanel::rateUsAnimation(int starNumber) { lightStar(stars, starNumber); }

void RateUsPanel::resetAllStarsColor() { resetStars(stars); }

void RateUsPanel::onRateUsYesButtonClick() {
    openLink(storePageAddress);
    sky::engine().prefs().setInt(keys::RateUsButtonClicked, 1);
    object().setActive(false);
}

void RateUsPanel::onRateUsNoButtonClick() {
    object().setActive(false);
    ads::ShowBottomLeftLargeBanner();
}

void RateUsPanel::reflect(sky::ClassBuilder<RateUsPanel>& b) {
    SKY_REFLECT_FIELDS(b, RATE_US_PANEL_FIELDS);
}

}  // namespace game
