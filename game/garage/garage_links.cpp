/*
 * Finds the shown car's appliers by tag, keeps the palette colour as three stored floats and
 * refreshes the coin displays. Both finders go through findTagged, which tries the active scene
 * before the persistent one, and they return null when nothing matches, so callers must test the
 * result.
 */
#include "game/garage/garage_links.h"

#include <cmath>
#include <functional>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/store/pref_store.h"
#include "game/garage/color_loader.h"
#include "game/garage/t_money.h"
#include "game/menu/scene_switch_manager.h"
#include "game/state/keys.h"

namespace game {

sky::SceneObject* findTagged(std::string_view tag) {
    auto& scenes = sky::engine().scenes();
    if (sky::Scene* s = scenes.active())
        if (auto* o = s->findWithTag(tag)) return o;
    return scenes.persistent().findWithTag(tag);
}

ColorLoader* shownCarPaint() {
    auto* car = findTagged(kPlayerTag);
    return car ? car->getComponentInChildren<ColorLoader>(true) : nullptr;
}

NeonColorLoader* shownCarNeon() {
    if (auto* car = findTagged(kPlayerTag)) {
        std::function<NeonColorLoader*(sky::SceneObject&)> find = [&](sky::SceneObject& o) -> NeonColorLoader* {
            // A tagged object without the component does not end the search; the walk goes on
            // through its children, depth first.
            if (o.compareTag(kNeonTag))
                if (auto* n = o.getComponent<NeonColorLoader>()) return n;
            for (auto& ch : o.children())
                if (auto* n = find(*ch)) return n;
            return nullptr;
        };
        if (auto* n = find(*car)) return n;
    }
    auto* neon = findTagged(kNeonTag);
    return neon ? neon->getComponent<NeonColorLoader>() : nullptr;
}

sky::Color storedPaletteColor() {
    auto& p = sky::engine().prefs();
    // Alpha is not stored, so the colour comes back opaque.
    return {p.getFloat(keys::PaletteColorR), p.getFloat(keys::PaletteColorG), p.getFloat(keys::PaletteColorB), 1};
}

void storePaletteColor(sky::Color c) {
    auto& p = sky::engine().prefs();
    p.setFloat(keys::PaletteColorR, c.r);
    p.setFloat(keys::PaletteColorG, c.g);
    p.setFloat(keys::PaletteColorB, c.b);
}

bool sameColor(sky::Color a, sky::Color b) {
    // Allowed difference for each channel, with alpha ignored: 0.5 and 0.50005 count as the same,
    // 0.5 and 0.501 do not.
    constexpr float kTol = 1e-4f;
    return std::fabs(a.r - b.r) <= kTol && std::fabs(a.g - b.g) <= kTol && std::fabs(a.b - b.b) <= kTol;
}

void refreshCoinLabels() {
    if (auto* hub = sceneSwitchManager::instance.get()) hub->refreshCoins();
    if (auto* wallet = T_Money::Instance.get()) wallet->UpdateMoneyIncarSelection();
}

}  // namespace game
