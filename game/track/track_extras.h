// The extras placed along the driving line once the road is laid (docs/levels.md, the extras table):
// coins, checkpoint, water, movable, hammers, barrels, bomb, windmill and balloon, and the animation
// triggers of the moving parts. They don't move the cursor; each stands `at` metres on from where the
// cursor was when its piece was read.
#pragma once

#include <string>

#include "game/track/track_layout.h"

namespace game::track {

bool isExtra(const std::string& kind);
// Places one marker of the walk (an extra or a trigger) into the layout's groups; throws TrackError.
void placeMarker(Layout& lay, const Marker& m);

}  // namespace game::track
