/*
 * Copies the wallet balance into four menu labels on request. Nothing here polls the wallet, so
 * the labels keep their old text until UpdateCoins is called again.
 */
#include "game/garage/coins_manager.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/io/registry.h"
#include "engine/ui/text.h"
#include "engine/store/pref_store.h"
#include "game/common/scene_helpers.h"
#include "game/state/keys.h"
#include "game/state/wallet.h"

namespace game {

sky::Ref<CoinsManager> CoinsManager::instance;

void CoinsManager::start() { instance = this; }

void CoinsManager::UpdateCoins() {
    // Looping over pointers reaches the handle fields themselves, without copying them.
    for (auto* label : {&totalCoinsText, &GiftPanelsCoinstext, &OffersCoinsText, &CarselectionCoinsText})
        setLabel(*label, coinsText(wallet().balance()));
}

void CoinsManager::reflect(sky::ClassBuilder<CoinsManager>& b) {
    SKY_REFLECT_FIELDS(b, COINS_MANAGER_FIELDS);
    b.op("UpdateCoins", &CoinsManager::UpdateCoins);
}

}  // namespace game
