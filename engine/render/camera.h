// A camera on a scene object: perspective projection and per-layer culling distances. The renderer draws
// from every enabled camera (lowest depth first). Owned by its object; renderer-independent data.
#pragma once

#include <array>

#include "engine/core/component.h"
#include "engine/io/fields.h"
#include "engine/render/draw_list.h"
#include "engine/core/math.h"

namespace sky {

template <class T> class ClassBuilder;

class Camera : public DrawListed {
public:
    #define CAMERA_FIELDS(F)                                                                           \
        F(float, fieldOfView, 60.0f) /* vertical, degrees */                                           \
        F(float, nearClip, 0.1f)                                                                       \
        F(float, farClip, 1000.0f)                                                                     \
        F(int, depth, 0) /* cameras draw in ascending depth */                                         \
        F(Color, background, {0.55f, 0.75f, 0.95f, 1.0f})                                              \
        F(bool, clearSky, true) /* draw the scene's sky behind everything */                           \
        /* One distance per layer (0..31); 0 means the layer uses farClip. */                          \
        F((std::array<float, 32>), layerCullDistances, {})                                             \
        F(float, fixedAspect, 0.0f) /* > 0: width/height ratio to draw with instead of the screen's */
    SKY_FIELDS(CAMERA_FIELDS)

    float aspect() const;       // fixedAspect, or that of the screen it draws to
    // Whether an object on `layer` at `distance` from the camera is drawn.
    bool layerVisibleAt(int layer, float distance) const;

    static void reflect(ClassBuilder<Camera>& b);
};

}  // namespace sky
