/*
 * Switches a whole tile list off and then one drawn entry back on.
 */
#include "game/common/random_tile.h"

#include "engine/core/engine.h"

namespace game {

namespace {

void setActive(const ObjectRef& object, bool active) {
    if (auto* o = object.get()) o->setActive(active);
}

}  // namespace

int showRandomTile(const ObjectList& tiles) {
    for (auto& tile : tiles) setActive(tile, false);
    if (tiles.empty()) return -1;
    // The draw has to exclude its upper bound for r to be a valid index.
    const int r = sky::engine().random().range(0, static_cast<int>(tiles.size()));
    setActive(tiles[static_cast<size_t>(r)], true);
    return r;
}

}  // namespace game
