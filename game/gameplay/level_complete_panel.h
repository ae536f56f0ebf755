// LevelCompletePanel: the panel shown at the end of a completed level (on its panel object,
// /Canvas/LevelCompletePanel): the reward and the balance on its inner panel, the doubled-reward panel
// that takes its place after a rewarded video, and one promotion tile. GameManager pays the coins and
// forwards here what the panel shows (levelComplete, doubleCoinsOnRewardedAd, randomCrossPromoAds).
// Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/io/fields.h"
#include "game/common/scene_helpers.h"

namespace sky {
template <class T> class ClassBuilder;
class Text;
}  // namespace sky

namespace game {

class LevelCompletePanel : public sky::Component {
public:
    #define LEVEL_COMPLETE_PANEL_FIELDS(F)                       \
        F(ObjectRef, innerPanelOnLevelComplete)                  \
        F(ObjectRef, doubleRewardPanel)                          \
        F(sky::Ref<sky::Text>, levelRewardText)                  \
        F(sky::Ref<sky::Text>, totalCashOnLevelComplete)         \
        F(sky::Ref<sky::Text>, newLevelRewardText)               \
        F(sky::Ref<sky::Text>, totalCashTextOnDoubleRewardPanel) \
        F(ObjectList, levelCompleteCrossPromoAds)
    SKY_FIELDS(LEVEL_COMPLETE_PANEL_FIELDS)

    // The reward just paid and the balance after it, on the inner panel.
    void showReward(int reward, int balance);
    // The doubled-reward panel in place of the inner one: twice the reward, and the balance after the
    // second half was paid.
    void showDoubledReward(int reward, int balance);
    void randomCrossPromoAds();

    static void reflect(sky::ClassBuilder<LevelCompletePanel>& b);
};

}  // namespace game
