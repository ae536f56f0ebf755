// LevelFailedPanel: the panel shown when a level is failed (on its panel object, /Canvas/LevelFailedPanel):
// the balance and one promotion tile. GameManager runs the failure sequence, shows the panel and
// forwards here what it shows (levelFailed, randomCrossPromoAdsOnLevelFailed). Main thread only.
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

class LevelFailedPanel : public sky::Component {
public:
    #define LEVEL_FAILED_PANEL_FIELDS(F)                  \
        F(ObjectList, levelFailedBannerAds)               \
        F(sky::Ref<sky::Text>, levelFailedTotalCoinsText)
    SKY_FIELDS(LEVEL_FAILED_PANEL_FIELDS)

    void showBalance(int balance);
    void randomCrossPromoAdsOnLevelFailed();  // one tile drawn at random

    static void reflect(sky::ClassBuilder<LevelFailedPanel>& b);
};

}  // namespace game
