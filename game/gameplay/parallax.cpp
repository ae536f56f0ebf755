/*
 * Computes the texture offset afresh from total game time each frame, so frame rate does not
 * change the scroll.
 */
#include "game/gameplay/parallax.h"

#include "engine/core/engine.h"
#include "engine/io/registry.h"
#include "engine/ui/image.h"

namespace game {

void Parallax::update() {
    // With start 0 and speed 0.5, x is 1.5 after 3 seconds.
    offset.x = start + static_cast<float>(sky::engine().time().time) * speed;
    auto* image = object().getComponent<sky::Image>();
    if (image && image->material) image->material->textureOffset = offset;
}

void Parallax::reflect(sky::ClassBuilder<Parallax>& b) {
    SKY_REFLECT_FIELDS(b, PARALLAX_FIELDS);
}

}  // namespace game
