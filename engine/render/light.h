// The scene's directional light (the sun): it shines along its object's forward axis and may cast soft
// shadows. The renderer uses the first active Light it finds; a scene without one gets a default sun.
// Owned by its object; plain data read by the renderer each frame.
#pragma once

#include "engine/core/component.h"
#include "engine/io/fields.h"
#include "engine/render/draw_list.h"
#include "engine/core/math.h"

namespace sky {

template <class T> class ClassBuilder;

class Light : public DrawListed {
public:
    #define LIGHT_FIELDS(F)                                                                             \
        F(Color, color, {1.0f, 0.97f, 0.9f, 1})                                                         \
        F(float, intensity, 1.0f)                                                                       \
        F(bool, shadows, true)                                                                          \
        F(float, shadowStrength, 0.6f) /* 0 = no darkening, 1 = black shadows (ambient only) */         \
        F(float, shadowDistance, 40.0f) /* radius around the view covered by the shadow map (metres) */
    SKY_FIELDS(LIGHT_FIELDS)

    static void reflect(ClassBuilder<Light>& b);
};

}  // namespace sky
