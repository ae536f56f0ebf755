// The scene's directional light (the sun): it shines along its object's forward axis and may cast soft
// shadows. The renderer uses the first active Light it finds; a scene without one gets a default sun.
// Owned by its object; plain data read by the renderer each frame.
#pragma once

#include "engine/core/component.h"
#include "engine/render/draw_list.h"
#include "engine/core/math.h"

namespace sky {

template <class T> class ClassBuilder;

class Light : public DrawListed {
public:
    Color color{1.0f, 0.97f, 0.9f, 1};
    float intensity = 1.0f;
    bool shadows = true;
    float shadowStrength = 0.6f;   // 0 = no darkening, 1 = black shadows (ambient only)
    float shadowDistance = 40.0f;  // radius around the view covered by the shadow map (metres)

    static void reflect(ClassBuilder<Light>& b);
};

}  // namespace sky
