/*
 * Works a star row through each star's own image and tween, passing over whichever of the two a
 * star lacks.
 */
#include "game/common/rate_stars.h"

#include "engine/tween/tween.h"
#include "engine/ui/image.h"

namespace game {

void lightStar(const ObjectList& stars, int n) {
    auto* star = sky::checkedAt(stars, n, "stars");
    if (!star || !star->alive()) return;
    if (auto* tween = (*star)->getComponent<sky::TweenComponent>()) tween->play();
}

void resetStars(const ObjectList& stars) {
    for (auto& star : stars) {
        if (!star.alive()) continue;
        if (auto* image = star->getComponent<sky::Image>()) image->color = sky::Color::white();
        if (auto* tween = star->getComponent<sky::TweenComponent>()) tween->rewind();
    }
    // Has to follow the loop, whose rewind would otherwise undo star 0's play.
    lightStar(stars, 0);
}

}  // namespace game
