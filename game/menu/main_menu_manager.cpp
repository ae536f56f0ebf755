/*
 * Runs the main menu panel: each activation redraws the settings, coins and promotion tile, and
 * start stores the first-run values and schedules the top banner. Settings live in the preference
 * store, and the setters write there through chooseSetting. The banner's due time is shared by
 * start, ShowBanner and onDisable, so that a panel closed early can pass the call to the hub. The
 * exit panel draws a random tile for each slot and hides them all on No.
 */
#include "game/menu/main_menu_manager.h"

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/io/registry.h"
#include "engine/store/pref_store.h"
#include "engine/ui/text.h"
#include "game/ads/ads_script.h"
#include "game/common/rate_stars.h"
#include "game/common/setting_switch.h"
#include "game/menu/menu_common.h"
#include "game/menu/scene_switch_manager.h"
#include "game/state/keys.h"
#include "game/state/scene_names.h"
#include "game/track/custom_track.h"

namespace game {

using namespace menu;

sky::Ref<mainMenuManager> mainMenuManager::instance;

void mainMenuManager::awake() {
    // A later copy leaves a live instance in place; it takes over only once the earlier one is
    // gone.
    if (!instance.alive()) instance = this;
}

// Runs on every activation, so coins and settings changed elsewhere show up when the player
// returns to the menu.
void mainMenuManager::onEnable() {
    checkAllSettingsPreferenceAtStart();
    showRandomMainMenuAD();
    showCoins(totalCoinsText);
    sky::AudioListener::setGlobalVolume(prefs().getFloat(keys::Volume));
}

void mainMenuManager::start() {
    // Any stored value but 1 counts as a first run. Writing 1 below keeps later starts from
    // overwriting the player's volume and sound choices.
    if (prefs().getInt(keys::Start) == 1) {
        sky::logInfo("start else");
    } else {
        sky::logInfo("start");
        prefs().setInt(keys::Start, 1);
        prefs().setFloat(keys::Volume, 1.0f);
        // "Sound" 1 goes with the volume 1.0, so the indicators (read again here) show sound on.
        prefs().setInt(keys::Sound, 1);
        checkAllSettingsPreferenceAtStart();
    }
    // Repeated from onEnable because the first-run branch may just have changed the stored volume.
    sky::AudioListener::setGlobalVolume(prefs().getFloat(keys::Volume));
    invoke("ShowBanner", 1.0f);
    // Must match the delay given to invoke, as onDisable works out the remaining wait from it.
    bannerDueAt_ = sky::engine().time().time + 1.0;
}

void mainMenuManager::onDisable() {
    sky::Scene* scene = object().scene();
    // Goes no further when the panel has no scene or its scene is no longer live; the hand-over
    // and the clean-up are meant for a panel closed within a running scene.
    if (!scene || !scene->live()) return;
    // A delayed call goes with its object: a Play pressed within the start's first second would take the
    // top banner with it. The hub, which stays, makes the call at the same moment instead.
    if (bannerDueAt_ >= 0.0) {
        // Passes on only the time left: due at 11.0 and closed at 10.4, the hub waits 0.6 s. The
        // max turns a due time already past into a wait of 0.
        if (auto* hub = sceneSwitchManager::instance.get())
            hub->invoke("ShowBanner", static_cast<float>(std::max(0.0, bannerDueAt_ - sky::engine().time().time)));
        // Marks the call as handed over, so closing the panel again does not schedule a second
        // one.
        bannerDueAt_ = -1.0;
    }
    for (auto* o : scene->findAllWithTag("iContainer")) sky::destroy(o);
}

void mainMenuManager::ShowBanner() {
    // Cleared first, so that a later onDisable finds nothing to hand over.
    bannerDueAt_ = -1.0;
    if (auto* s = ads()) s->ShowTopCentertBanner();
}

void mainMenuManager::checkAllSettingsPreferenceAtStart() { showSettings(object().scene()); }

void mainMenuManager::showRandomMainMenuAD() { showRandomOne(mainMenuAds, "mainMenuAds"); }

void mainMenuManager::setSoundPreference(int soundToSet) {
    sky::logInfo(std::to_string(soundToSet));  // the menu's sound setter also says what it writes
    chooseSetting(keys::Sound, soundToSet);
}
void mainMenuManager::setMusicPreference(int musicToSet) { chooseSetting(keys::Music, musicToSet); }
void mainMenuManager::setControlPreference(int ControlToSet) { chooseSetting(keys::Control, ControlToSet); }
void mainMenuManager::setSteeringPositionPreference(int driveModeToSet) {
    chooseSetting(keys::SteeringPosition, driveModeToSet);
}

void mainMenuManager::checkSoundPreference() { applySoundSetting(); }

void mainMenuManager::onCreateButtonClick() {
    // A track played from My tracks stays active for its runs; Create edits the editor's own track.
    game::track::clearActiveTrack();
    auto& scenes = sky::engine().scenes();
    // The index is checked before loading, and either failure ends in the same log line, with the
    // menu still in place.
    if (scenes.buildIndexOf(scenes::Editor) < 0 || !scenes.loadScene(scenes::Editor))
        sky::logError("mainMenuManager: the build list has no scene 'editor'; add it to assets/build.json");
}

// Draws one tile for each slot and keeps the draw in the matching randomNumber field. Tiles from
// an earlier draw are not hidden here; onExitNoButtonClick does that.
void mainMenuManager::onExitButtonClick() {
    struct Slot {
        // Slot holds pointers so that the loop works on the component's own lists and writes the
        // draws into its fields, not into copies.
        std::vector<sky::Ref<sky::SceneObject>>* list;
        int* draw;
        const char* name;
    };
    for (const Slot& s : {Slot{&exitLeftAds, &randomNumberLeftAd, "exitLeftAds"},
                          Slot{&exitRightAds, &randomNumberRightAd, "exitRightAds"},
                          Slot{&exitMiddleAds, &randomNumberMiddleAd, "exitMiddleAds"}}) {
        // An empty list has no valid index to draw, so the slot is skipped and the other slots
        // still get their tile.
        if (s.list->empty()) {
            sky::logError(std::string(s.name) + " is empty: give the exit panel's slot at least one tile");
            continue;
        }
        *s.draw = sky::engine().random().range(0, static_cast<int>(s.list->size()));
        // The draw serves directly as an index, so it has to stay below the list's size: 3 tiles
        // allow 0, 1 and 2.
        setShown((*s.list)[static_cast<size_t>(*s.draw)], true);
    }
}

// Hides whole lists rather than the drawn tiles, so it also clears tiles left from several
// openings and does not depend on the stored draws.
void mainMenuManager::onExitNoButtonClick() {
    hideAll(exitLeftAds);
    hideAll(exitRightAds);
    hideAll(exitMiddleAds);
}

void mainMenuManager::exitButton() { sky::engine().platform().quit(); }

void mainMenuManager::rateUsAnimation(int starNumber) { lightStar(stars, starNumber); }

// With no stars in the scene there is nothing to reset and nothing to say.
void mainMenuManager::resetAllStarsColor() {
    if (!stars.empty()) resetStars(stars);
}

void mainMenuManager::linkOpener(std::string linkToOpen) { openLink(linkToOpen); }
void mainMenuManager::showEntity(sky::SceneObject* entity) { setShown(entity, true); }
void mainMenuManager::hideEntity(sky::SceneObject* entity) { setShown(entity, false); }
void mainMenuManager::playGlideAnimation(sky::SceneObject* entity) { playTween(entity); }
void mainMenuManager::rweindGlideAnimation(sky::SceneObject* entity) { rewindTween(entity); }

void mainMenuManager::reflect(sky::ClassBuilder<mainMenuManager>& b) {
    using M = mainMenuManager;
    SKY_REFLECT_FIELDS(b, MAIN_MENU_MANAGER_FIELDS);
    // The strings are the registered names, unusual spellings included. Correcting one here alone
    // would cut off whatever calls the method by that name; "ShowBanner" is also the name start
    // gives to invoke.
    b.op("ShowBanner", &M::ShowBanner)
        .op("checkAllSettingsPreferenceAtStart", &M::checkAllSettingsPreferenceAtStart)
        .op("showRandomMainMenuAD", &M::showRandomMainMenuAD)
        .op("setSoundPreference", &M::setSoundPreference)
        .op("setMusicPreference", &M::setMusicPreference)
        .op("setControlPreference", &M::setControlPreference)
        .op("setSteeringPositionPreference", &M::setSteeringPositionPreference)
        .op("checkSoundPreference", &M::checkSoundPreference)
        .op("onCreateButtonClick", &M::onCreateButtonClick)
        .op("onExitButtonClick", &M::onExitButtonClick)
        .op("onExitNoButtonClick", &M::onExitNoButtonClick)
        .op("exitButton", &M::exitButton)
        .op("rateUsAnimation", &M::rateUsAnimation)
        .op("resetAllStarsColor", &M::resetAllStarsColor)
        .op("linkOpener", &M::linkOpener)
        .op("showEntity", &M::showEntity)
        .op("hideEntity", &M::hideEntity)
        .op("playGlideAnimation", &M::playGlideAnimation)
        .op("rweindGlideAnimation", &M::rweindGlideAnimation);
}

}  // namespace game
