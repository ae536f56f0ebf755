// The list of scene objects a script's field holds (tiles, stars, panel items), as the scene files fill it.
#pragma once

#include <vector>

#include "engine/core/handle.h"
#include "engine/core/object.h"

namespace game {

using ObjectRef = sky::Ref<sky::SceneObject>;
using ObjectList = std::vector<ObjectRef>;

}  // namespace game
