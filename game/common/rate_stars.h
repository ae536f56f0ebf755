// The five stars of a rate-us panel (the menu's and the level's). A star's tween colours it; a star's
// button resets the row and lights the stars up to itself, one `lightStar` each (the scene's bindings).
// Unset or dead stars are passed over. Main thread only.
#pragma once

#include "game/common/object_list.h"

namespace game {

// Plays the tween of star `n`; an index outside the list logs the list "stars" and does nothing.
void lightStar(const ObjectList& stars, int n);
// Every star white again with its tween rewound, then star 0 lit (the row as the panel opens).
void resetStars(const ObjectList& stars);

}  // namespace game
