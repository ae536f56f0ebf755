#include "game/gameplay/ads_calls.h"

// The ad placement service is not in the tree yet: until it lands these calls do nothing, which is
// what a level needs when no service is live.

namespace game::ads {

void ShowTopCentertBanner() {}
void ShowBottomLeftLargeBanner() {}
void HideBottomLeftLargeBanner() {}
void LevelComplete() {}
void LevelFail() {}
void LevelPause() {}

}  // namespace game::ads
