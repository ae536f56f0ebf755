// What only the menu scene's scripts share, on top of game/common/scene_helpers.h: the coin label, the
// sound check, and the ad placement service. Main thread only.
#pragma once

#include "engine/core/handle.h"
#include "game/common/scene_helpers.h"

namespace sky {
class Text;
}  // namespace sky

namespace game {

class AdsScript;

namespace menu {

void showCoins(const sky::Ref<sky::Text>& label);  // the stored "Coins" as a decimal integer

// The listener volume for the stored "Sound": 1 audible, 0 silent, any other value changes nothing.
void applySoundSetting();

// The run-wide ad placement service, or nullptr while there is none (tests, a scene opened alone).
AdsScript* ads();

}  // namespace menu
}  // namespace game
