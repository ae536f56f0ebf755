/*
 * Works out a camera's aspect ratio and per-layer draw limit from its fields, falling back to 16:9
 * without an engine or a usable screen size.
 */
#include "engine/render/camera.h"

#include "engine/core/engine.h"
#include "engine/render/render_fields.h"

namespace sky {

float Camera::aspect() const {
    if (fixedAspect > 0) return fixedAspect;
    Engine* e = Engine::current();
    if (!e) return 16.0f / 9.0f;
    ScreenSize s = e->platform().screen();
    return s.width > 0 && s.height > 0 ? float(s.width) / float(s.height) : 16.0f / 9.0f;
}

bool Camera::layerVisibleAt(int layer, float distance) const {
    float limit = farClip;
    // With farClip 1000 and a layer distance of 50, an object at 60 is hidden.
    if (layer >= 0 && layer < 32 && layerCullDistances[size_t(layer)] > 0) limit = layerCullDistances[size_t(layer)];
    return distance <= limit;
}

void Camera::reflect(ClassBuilder<Camera>& b) {
    SKY_REFLECT_FIELDS(b, CAMERA_FIELDS);
}

}  // namespace sky
