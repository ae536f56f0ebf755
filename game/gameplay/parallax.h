// Parallax: scrolls the texture of the interface image on its object sideways, in game time (it stands
// still at time scale 0). The image's material is shared, so every user scrolls with it. Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/io/fields.h"

namespace sky {
template <class T> class ClassBuilder;
}

namespace game {

// Scrolls the texture of the interface image on its object: offset.x = start + time × speed.
class Parallax : public sky::Component {
public:
    #define PARALLAX_FIELDS(F)                                \
        F(float, speed, 0.5f) /* texture widths per second */ \
        F(float, start, 0.0f)                                 \
        F(sky::Vec2, offset, {0, 0})
    SKY_FIELDS(PARALLAX_FIELDS)

    void update() override;
    static void reflect(sky::ClassBuilder<Parallax>& b);
};

}  // namespace game
