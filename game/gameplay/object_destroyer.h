// objectDestroyer: removes its own object when a scene event (animation or tween) calls destroyObject.
// Main thread only.
#pragma once

#include "engine/core/component.h"

namespace sky {
template <class T> class ClassBuilder;
}

namespace game {

// `destroyObject` removes this object; bound to an animation or tween event.
class objectDestroyer : public sky::Component {
public:
    void destroyObject();
    static void reflect(sky::ClassBuilder<objectDestroyer>& b);
};

}  // namespace game
