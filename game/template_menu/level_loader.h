// LevelLoader: shows one of a scene's level objects, the one "LevelID" names, and hides the rest, before
// its first frame. The scene owns the level objects and fills `Levels` in level-id order. Main thread only.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/io/fields.h"

namespace sky {
template <class T> class ClassBuilder;
}

namespace game {

class LevelLoader : public sky::Component {
public:
    #define LEVEL_LOADER_FIELDS(F)                                           \
        F(std::vector<sky::Ref<sky::SceneObject>>, Levels) /* by level id */
    SKY_FIELDS(LEVEL_LOADER_FIELDS)

    void start() override;
    static void reflect(sky::ClassBuilder<LevelLoader>& b);
};

}  // namespace game
