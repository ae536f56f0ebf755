// LevelLoader: shows one of a scene's level objects, the one "LevelID" names, and hides the rest, before
// its first frame. The scene owns the level objects and fills `Levels` in level-id order. Main thread only.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"

namespace sky {
template <class T> class ClassBuilder;
}

namespace game {

class LevelLoader : public sky::Component {
public:
    std::vector<sky::Ref<sky::SceneObject>> Levels;  // by level id

    void start() override;
    static void reflect(sky::ClassBuilder<LevelLoader>& b);
};

}  // namespace game
