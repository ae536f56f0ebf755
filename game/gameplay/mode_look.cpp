/*
 * Applies one mode's sky, light and materials when the scene starts, then watches for a new level
 * copy. The start pass swaps materials on the scene's objects and remembers the current level.
 * Each update compares that with the game manager's level and swaps materials only on a
 * replacement, so an unchanged level costs one comparison.
 */
#include "game/gameplay/mode_look.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/io/registry.h"
#include "engine/render/environment.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "game/gameplay/game_manager.h"
#include "game/state/selection.h"

namespace game {

void ModeLook::start() {
    // The mode is compared once, here; update relies on the result and does not look at the
    // selection again.
    applied = selection().mode() == mode;
    if (!applied) return;
    if (materialsFrom.size() != materialsTo.size())
        sky::logError("ModeLook: materialsFrom has " + std::to_string(materialsFrom.size()) + " entries and materialsTo " +
                      std::to_string(materialsTo.size()) + "; give both lists the same length (the extra ones are skipped)");
    if (skyMaterial) sky::SkySettings::skyMaterial() = skyMaterial;
    if (auto* light = sun.get()) {
        light->color = sunColor;
        light->intensity = sunIntensity;
    }
    if (auto* env = environment.get()) env->ambientIntensity = ambientIntensity;
    if (auto* scene = object().scene()) scene->forEachObject([this](sky::SceneObject& o) { swapOn(o); });
    if (auto* gm = GameManager::instance.get()) levelSeen_ = gm->levelClone;
}

void ModeLook::update() {
    if (!applied) return;
    auto* gm = GameManager::instance.get();
    if (!gm || gm->levelClone == levelSeen_) return;
    // Recorded even when the level is gone, so the next copy again counts as a change.
    levelSeen_ = gm->levelClone;
    if (auto* level = levelSeen_.get()) swapMaterials(*level);
}

void ModeLook::swapOn(sky::SceneObject& o) const {
    const size_t pairs = std::min(materialsFrom.size(), materialsTo.size());
    for (auto* mr : o.getComponents<sky::MeshRenderer>())
        for (size_t i = 0; i < pairs; ++i)
            if (mr->material && mr->material == materialsFrom[i] && materialsTo[i]) {
                mr->material = materialsTo[i];
                // One swap per renderer: with pairs A to B and B to C, a renderer wearing A ends
                // at B, not C.
                break;
            }
}

void ModeLook::swapMaterials(sky::SceneObject& root) const {
    swapOn(root);
    for (auto& child : root.children()) swapMaterials(*child);
}

void ModeLook::reflect(sky::ClassBuilder<ModeLook>& b) { SKY_REFLECT_FIELDS(b, MODE_LOOK_FIELDS); }

}  // namespace game
