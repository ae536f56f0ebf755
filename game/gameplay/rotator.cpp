/*
 * Start points `target` at the component's own object, replacing any value from the scene; update
 * scales the turn by deltaTime, making the spin independent of frame rate.
 */
#include "game/gameplay/rotator.h"

#include "engine/core/engine.h"
#include "engine/io/registry.h"

namespace game {

void Rotator::start() { target = &object(); }

void Rotator::update() {
    if (auto* t = target.get()) t->transform().rotate(dir * (speed * sky::engine().time().deltaTime));
}

void Rotator::reflect(sky::ClassBuilder<Rotator>& b) {
    b.field("target", &Rotator::target).field("dir", &Rotator::dir).field("speed", &Rotator::speed);
}

}  // namespace game
