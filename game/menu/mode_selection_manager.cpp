/*
 * Each activation refreshes the balance label and draws a promotion tile, so reopening the panel
 * draws anew. A chosen mode goes straight to the shared selection and is not kept here.
 */
#include "game/menu/mode_selection_manager.h"

#include "engine/io/registry.h"
#include "engine/ui/text.h"
#include "game/menu/menu_common.h"
#include "game/state/selection.h"

namespace game {

using namespace menu;

void modeSelectionManager::onEnable() {
    showCoins(totalCoinsText);
    bigAdsRandomize();
}

void modeSelectionManager::bigAdsRandomize() {
    int r = showRandomOne(bigAds, "bigAds");
    // A negative result is not an index, so randomNumber then keeps the tile of the last draw that
    // gave one.
    if (r >= 0) randomNumber = r;
}

void modeSelectionManager::modeToPlay(int mode) { selection().setMode(mode); }

void modeSelectionManager::showEntity(sky::SceneObject* entity) { setShown(entity, true); }
void modeSelectionManager::hideEntity(sky::SceneObject* entity) { setShown(entity, false); }

void modeSelectionManager::reflect(sky::ClassBuilder<modeSelectionManager>& b) {
    using M = modeSelectionManager;
    SKY_REFLECT_FIELDS(b, MODE_SELECTION_MANAGER_FIELDS);
    b.op("bigAdsRandomize", &M::bigAdsRandomize)
        .op("modeToPlay", &M::modeToPlay)
        .op("showEntity", &M::showEntity)
        .op("hideEntity", &M::hideEntity);
}

}  // namespace game
