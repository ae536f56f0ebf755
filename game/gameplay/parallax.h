// Parallax: scrolls the texture of the interface image on its object sideways, in game time (it stands
// still at time scale 0). The image's material is shared, so every user scrolls with it. Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace sky {
template <class T> class ClassBuilder;
}

namespace game {

// Scrolls the texture of the interface image on its object: offset.x = start + time × speed.
class Parallax : public sky::Component {
public:
    float speed = 0.5f;     // texture widths per second
    float start = 0.0f;
    sky::Vec2 offset{0, 0};

    void update() override;
    static void reflect(sky::ClassBuilder<Parallax>& b);
};

}  // namespace game
