/*
 * Takes its own object as target in start(), then turns it on every update.
 */
#include "game/gameplay/rotator.h"

#include "engine/core/engine.h"
#include "engine/io/registry.h"

namespace game {

void Rotator::start() { target = &object(); }

void Rotator::update() {
    // With dir (0, 1, 0) and speed 100, a 0.02 s frame turns it 2 degrees.
    if (auto* t = target.get()) t->transform().rotate(dir * (speed * sky::engine().time().deltaTime));
}

void Rotator::reflect(sky::ClassBuilder<Rotator>& b) {
    SKY_REFLECT_FIELDS(b, ROTATOR_FIELDS);
}

}  // namespace game
