/*
 * Hands the component's own object to sky::destroy; reflection publishes that call by name for
 * scene events.
 */
#include "game/gameplay/object_destroyer.h"

#include "engine/core/object.h"
#include "engine/io/registry.h"

namespace game {

void objectDestroyer::destroyObject() { sky::destroy(&object()); }

void objectDestroyer::reflect(sky::ClassBuilder<objectDestroyer>& b) {
    b.op("destroyObject", &objectDestroyer::destroyObject);
}

}  // namespace game
