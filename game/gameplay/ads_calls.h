// The advert calls the gameplay scene makes, in one place. Each forwards to the ad placement service
// through its static instance and does nothing while no service is live (a level started without the
// menu scene, tests). Names follow the service's own operations. Main thread only.
#pragma once

namespace game::ads {

void ShowTopCentertBanner();
void ShowBottomLeftLargeBanner();
void HideBottomLeftLargeBanner();
void LevelComplete();
void LevelFail();
void LevelPause();

// A full-screen advert (interstitial or video) covers the screen now: what the player should watch
// (the intro, the level title, the run clock) waits for it.
bool fullScreenAdShown();

}  // namespace game::ads
