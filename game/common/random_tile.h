// One promotion tile of a list at a time: the menu's and the gameplay panels' tile slots. Unset or dead
// entries are passed over. Main thread only.
#pragma once

#include "game/common/object_list.h"

namespace game {

// Hides every tile of the list and shows one drawn uniformly at random; its index. An empty list draws
// nothing and gives -1, so the caller says what is missing in its own words.
int showRandomTile(const ObjectList& tiles);

}  // namespace game
