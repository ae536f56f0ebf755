// A small coloured light at its object's position that lights the surfaces around it, fading to nothing
// at `range` (a car's neon glow on the road). The renderer uses the four enabled point lights nearest
// the first camera each frame. Owned by its object; plain data read by the renderer.
#pragma once

#include "engine/core/component.h"
#include "engine/io/fields.h"
#include "engine/render/draw_list.h"
#include "engine/core/math.h"

namespace sky {

template <class T> class ClassBuilder;

class PointLight : public DrawListed {
public:
    #define POINT_LIGHT_FIELDS(F)          \
        F(Color, color, {1, 1, 1, 1})      \
        F(float, intensity, 1.0f)          \
        F(float, range, 4.0f) /* metres */
    SKY_FIELDS(POINT_LIGHT_FIELDS)

    static void reflect(ClassBuilder<PointLight>& b);
};

inline constexpr int kMaxPointLights = 4;

}  // namespace sky
