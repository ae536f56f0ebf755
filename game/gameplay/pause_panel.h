// PausePanel: the in-level pause panel (on its panel object, /Canvas/PausePanel) with its promotion
// tiles. GameManager's onPauseButtonClick shows the panel, holds the run and forwards here the tiles. Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/io/fields.h"
#include "game/common/scene_helpers.h"

namespace sky {
template <class T> class ClassBuilder;
}

namespace game {

class PausePanel : public sky::Component {
public:
    #define PAUSE_PANEL_FIELDS(F)          \
        F(ObjectList, pausePanelBannerAds)
    SKY_FIELDS(PAUSE_PANEL_FIELDS)

    void randomCrossPromoAdsOnPause();  // one tile drawn at random

    static void reflect(sky::ClassBuilder<PausePanel>& b);
};

}  // namespace game
