/*
 * Shows one random promotion tile on the pause panel by handing its list to showRandomOne.
 */
#include "game/gameplay/pause_panel.h"

#include "engine/io/registry.h"

namespace game {

void PausePanel::randomCrossPromoAdsOnPause() { showRandomOne(pausePanelBannerAds, "pausePanelBannerAds"); }

void PausePanel::reflect(sky::ClassBuilder<PausePanel>& b) {
    SKY_REFLECT_FIELDS(b, PAUSE_PANEL_FIELDS);
}

}  // namespace game
