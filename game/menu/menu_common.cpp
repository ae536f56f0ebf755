/*
 * Gathers the null and liveness checks for the menu scripts, so callers can pass scene handles on
 * without testing them. Object helpers end in the raw-pointer setShown, labels go through
 * setLabel, and coin text is read fresh from the wallet on each call.
 */
#include "game/menu/menu_common.h"

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/store/pref_store.h"
#include "engine/tween/tween.h"
#include "engine/ui/text.h"
#include "game/ads/ads_script.h"
#include "game/common/random_tile.h"
#include "game/state/keys.h"
#include "game/state/wallet.h"

namespace game::menu {

sky::PrefStore& prefs() { return sky::engine().prefs(); }

void setShown(const ObjectRef& object, bool shown) { setShown(object.get(), shown); }

void setShown(sky::SceneObject* object, bool shown) {
    if (object && object->alive()) object->setActive(shown);
}

void hideAll(const ObjectList& list) {
    for (auto& o : list) setShown(o, false);
}

void setLabel(const sky::Ref<sky::Text>& label, const std::string& text) {
    if (auto* t = label.get()) t->setText(text);
}

void showCoins(const sky::Ref<sky::Text>& label) { setLabel(label, std::to_string(wallet().balance())); }

int showRandomOne(const ObjectList& list, const char* listName) {
    // A negative result means the list was empty; it is logged here and still returned, so the
    // caller can keep its old index.
    const int r = showRandomTile(list);
    if (r < 0) sky::logError(std::string(listName) + " is empty: give it at least one tile in the scene");
    return r;
}

void playTween(sky::SceneObject* object) {
    if (!object || !object->alive()) return;
    if (auto* tween = object->getComponent<sky::TweenComponent>()) tween->play();
}

void rewindTween(sky::SceneObject* object) {
    if (!object || !object->alive()) return;
    if (auto* tween = object->getComponent<sky::TweenComponent>()) tween->rewind();
}

// Reads the "Sound" switch, not the stored volume, so a level between 0 and 1 is never applied
// from here.
void applySoundSetting() {
    switch (prefs().getInt(keys::Sound)) {
        case 1: sky::AudioListener::setGlobalVolume(1.0f); break;
        case 0: sky::AudioListener::setGlobalVolume(0.0f); break;
        default: break;
    }
}

AdsScript* ads() { return AdsScript::instance.get(); }

}  // namespace game::menu
