/*
 * Both the balance and the sound setting are read from the store on each call and nothing is kept
 * here, so a script calls again after a change to bring the label or the volume up to date.
 */
#include "game/menu/menu_common.h"

#include "engine/audio/audio_source.h"
#include "engine/store/pref_store.h"
#include "game/ads/ads_script.h"
#include "game/state/keys.h"
#include "game/state/wallet.h"

namespace game::menu {

void showCoins(const sky::Ref<sky::Text>& label) { setLabel(label, coinsText(wallet().balance())); }

void applySoundSetting() {
    switch (prefs().getInt(keys::Sound)) {
        case 1: sky::AudioListener::setGlobalVolume(1.0f); break;
        case 0: sky::AudioListener::setGlobalVolume(0.0f); break;
        default: break;
    }
}

AdsScript* ads() { return AdsScript::instance.get(); }

}  // namespace game::menu
