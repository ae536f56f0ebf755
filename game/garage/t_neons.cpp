/*
 * Colours the tagged object's neon at start, going from the stored id through Colors to setNeon().
 */
#include "game/garage/t_neons.h"

#include "engine/core/engine.h"
#include "engine/io/registry.h"
#include "engine/store/pref_store.h"
#include "game/garage/color_loader.h"
#include "game/garage/garage_links.h"
#include "game/state/keys.h"

namespace game {

void T_Neons::start() { SetColor(sky::engine().prefs().getInt(keys::spoilerIdKey(carID)), false); }

void T_Neons::SetColor(int id, bool) {
    if (Colors.empty()) return;
    auto* colour = sky::checkedAt(Colors, id, "T_Neons.Colors");
    auto* neonObject = findTagged(kNeonTag);
    // The loader is looked up on the tagged object itself; without one, or without a colour for
    // the id, the neon stays as it is.
    auto* neon = neonObject ? neonObject->getComponent<NeonColorLoader>() : nullptr;
    if (colour && neon) neon->setNeon(*colour);
}

void T_Neons::reflect(sky::ClassBuilder<T_Neons>& b) {
    SKY_REFLECT_FIELDS(b, T_NEONS_FIELDS);
}

}  // namespace game
