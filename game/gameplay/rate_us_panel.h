// RateUsPanel: the in-level rating request (on its panel object, /Canvas/RateUsPanel): when it is due
// after a completed level, its five stars, the store page the yes button opens and one promotion tile.
// GameManager's showRatingPanel, rateUsAnimation, resetAllStarsColor, onRateUsYesButtonClick and
// onRateUsNoButtonClick forward here. Main thread only.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/io/fields.h"
#include "game/common/scene_helpers.h"

namespace sky {
template <class T> class ClassBuilder;
}

namespace game {

class RateUsPanel : public sky::Component {
public:
    #define RATE_US_PANEL_FIELDS(F)                                                       \
        F(ObjectList, stars)                                                              \
        F(ObjectList, crossPromoAdsOnRateUs)                                              \
        F(std::string, storePageAddress) /* opened by the yes button (http/https only) */
    SKY_FIELDS(RATE_US_PANEL_FIELDS)

    // After levels 4, 14, ... until the player has rated; after 9, 19, ... always. `level` is the
    // completed level's index.
    void showIfDue(int level);
    void rateUsAnimation(int starNumber);
    void resetAllStarsColor();
    void onRateUsYesButtonClick();
    void onRateUsNoButtonClick();

    static void reflect(sky::ClassBuilder<RateUsPanel>& b);
};

}  // namespace game
