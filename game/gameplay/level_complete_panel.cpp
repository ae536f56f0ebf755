/*
 * Fills the labels of the level-end panel and swaps its inner panel for the doubled-reward one,
 * using amounts the caller has already worked out.
 */
#include "game/gameplay/level_complete_panel.h"

#include <string>

#include "engine/core/log.h"
#include "engine/io/registry.h"
#include "engine/ui/text.h"
#include "game/state/wallet.h"

namespace game {

void LevelCompletePanel::showReward(int reward, int balance) {
    setLabel(levelRewardText, std::to_string(reward));
    setLabel(totalCashOnLevelComplete, std::to_string(balance));
}

// `reward` is the single amount and is doubled here for display only, so 50 shows as 100.
// `balance` is printed as passed, so it must already include the second half.
void LevelCompletePanel::showDoubledReward(int reward, int balance) {
    sky::logInfo("Waited for 1.1 second");
    hide(innerPanelOnLevelComplete);
    sky::logInfo("inner panel turned off");
    show(doubleRewardPanel);
    sky::logInfo("double panel turned on");
    setLabel(newLevelRewardText, std::to_string(reward * 2));
    sky::logInfo("double panel turned on");
    setLabel(totalCashTextOnDoubleRewardPanel, std::to_string(balance));
}

void LevelCompletePanel::randomCrossPromoAds() { showRandomOne(levelCompleteCrossPromoAds, "levelCompleteCrossPromoAds"); }

void LevelCompletePanel::reflect(sky::ClassBuilder<LevelCompletePanel>& b) {
    SKY_REFLECT_FIELDS(b, LEVEL_COMPLETE_PANEL_FIELDS);
}

}  // namespace game
