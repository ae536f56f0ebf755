// differentCameraFar: a shorter drawing distance for one layer of the camera on its own object, set
// before its first frame (all other layers keep the far plane). Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/io/fields.h"

namespace sky {
template <class T> class ClassBuilder;
}

namespace game {

// Objects on layer 10 (fire and other effects) are not drawn beyond `fireFar` by this object's camera.
class differentCameraFar : public sky::Component {
public:
    static constexpr int kLayer = 10;
    #define DIFFERENT_CAMERA_FAR_FIELDS(F)                      \
        F(float, fireFar, 0.0f) /* 0: the camera's far plane */
    SKY_FIELDS(DIFFERENT_CAMERA_FAR_FIELDS)

    void start() override;
    static void reflect(sky::ClassBuilder<differentCameraFar>& b);
};

}  // namespace game
