#include "game/gameplay/different_camera_far.h"

#include <array>

#include "engine/core/log.h"
#include "engine/io/registry.h"
#include "engine/render/camera.h"

namespace game {

void differentCameraFar::start() {
    auto* camera = object().getComponent<sky::Camera>();
    if (!camera) {
        sky::logError("differentCameraFar: add it to an object with a Camera");
        return;
    }
    // The entries start at 0 and the table is assigned whole, so distances set on the camera
    // earlier for other layers are replaced.
    std::array<float, 32> distances{};
    distances[kLayer] = fireFar;
    camera->layerCullDistances = distances;
}

void differentCameraFar::reflect(sky::ClassBuilder<differentCameraFar>& b) {
    SKY_REFLECT_FIELDS(b, DIFFERENT_CAMERA_FAR_FIELDS);
}

}  // namespace game
