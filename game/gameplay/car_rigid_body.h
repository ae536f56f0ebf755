// carRigidBody: two operations for scene events (a tween's start or end) that lower or raise the linear
// drag of the animated car model GameManager::CarToPlay["BusToPlay"]. No fields. Main thread only.
#pragma once

#include "engine/core/component.h"

namespace sky {
template <class T> class ClassBuilder;
}

namespace game {

class carRigidBody : public sky::Component {
public:
    static constexpr float kLowDrag = 0.05f;
    static constexpr float kHighDrag = 0.3f;

    void reduceDrag();
    void IncreaseDrag();

    static void reflect(sky::ClassBuilder<carRigidBody>& b);
};

}  // namespace game
