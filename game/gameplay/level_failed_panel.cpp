/*
 * Writes the balance it is given to the failure panel's label and has a shared helper pick one
 * promotion tile from the list.
 */
#include "game/gameplay/level_failed_panel.h"

#include <string>

#include "engine/io/registry.h"
#include "engine/ui/text.h"
#include "game/state/wallet.h"

namespace game {

void LevelFailedPanel::showBalance(int balance) { setLabel(levelFailedTotalCoinsText, std::to_string(balance)); }

void LevelFailedPanel::randomCrossPromoAdsOnLevelFailed() {
    showRandomOne(levelFailedBannerAds, "levelFailedBannerAds");
}

void LevelFailedPanel::reflect(sky::ClassBuilder<LevelFailedPanel>& b) {
    SKY_REFLECT_FIELDS(b, LEVEL_FAILED_PANEL_FIELDS);
}

}  // namespace game
