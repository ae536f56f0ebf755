// differentCameraFar: a shorter drawing distance for one layer of the camera on its own object, set
// before its first frame (all other layers keep the far plane). Main thread only.
#pragma once

#include "engine/core/component.h"

namespace sky {
template <class T> class ClassBuilder;
}

namespace game {

// Objects on layer 10 (fire and other effects) are not drawn beyond `fireFar` by this object's camera.
class differentCameraFar : public sky::Component {
public:
    static constexpr int kLayer = 10;
    float fireFar = 0.0f;  // 0: the camera's far plane

    void start() override;
    static void reflect(sky::ClassBuilder<differentCameraFar>& b);
};

}  // namespace game
