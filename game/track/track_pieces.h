// The road pieces (docs/levels.md, "The track format"): start, straight, bridge, platform, ramp, slope,
// kicker, gap, curve, finish, slidebridge and stunt. Each reads its parameters, lays its road boxes and
// samples from the cursor on and moves the cursor to its end; the moving parts and stunt looks go into
// the layout's groups.
#pragma once

#include <optional>
#include <string>

#include "game/track/track_layout.h"

namespace game::track {

// Lays `piece` when `kind` is a road piece; false for any other kind.
bool layRoadPiece(Layout& lay, const std::string& kind, const Json& piece);

// Least speed at the lip that carries the car across `gap` metres to a far side `drop` metres lower (plus
// a metre of margin); none when no speed does.
std::optional<double> takeoffSpeed(double gap, double drop, double lipPitch);

}  // namespace game::track
