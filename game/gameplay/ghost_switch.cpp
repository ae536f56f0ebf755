/*
 * Stores the ghost preference and shows whichever of two buttons matches it, rereading the store
 * on each enable so a value changed elsewhere is picked up.
 */
#include "game/gameplay/ghost_switch.h"

#include "engine/core/engine.h"
#include "engine/io/registry.h"
#include "engine/store/pref_store.h"
#include "game/gameplay/scene_helpers.h"
#include "game/state/keys.h"

namespace game {

void GhostSwitch::setGhostPreference(int off) {
    sky::engine().prefs().setInt(keys::GhostsOff, off);
    refresh();
}

void GhostSwitch::refresh() {
    // Just the value 1 hides ghosts; with any other number the on button shows.
    const bool hidden = sky::engine().prefs().getInt(keys::GhostsOff) == 1;
    setShown(ghostOn, !hidden);
    setShown(ghostOff, hidden);
}

void GhostSwitch::onEnable() { refresh(); }

void GhostSwitch::reflect(sky::ClassBuilder<GhostSwitch>& b) {
    SKY_REFLECT_FIELDS(b, GHOST_SWITCH_FIELDS);
    b.op("setGhostPreference", &GhostSwitch::setGhostPreference);
    b.op("refresh", &GhostSwitch::refresh);
}

}  // namespace game
