/*
 * Shows one panel of a list at a time and answers the menu's buttons. A panel switch checks the
 * index first, then hides all panels and shows one, so a refused index leaves the screen as it
 * was. The balance and the reward marks are kept in the store, and the labels follow them only
 * when a refresh runs, so code that changes the balance has to ask for one. start also reads the
 * cross-scene flags, which their holder publishes in its awake.
 */
#include "game/menu/scene_switch_manager.h"

#include <string_view>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/io/registry.h"
#include "engine/store/pref_store.h"
#include "engine/ui/text.h"
#include "game/ads/ads_script.h"
#include "game/menu/menu_common.h"
#include "game/state/cross_scene_flags.h"
#include "game/state/keys.h"
#include "game/state/wallet.h"

namespace game {

using namespace menu;

sky::Ref<sceneSwitchManager> sceneSwitchManager::instance;

namespace {

// Ties a reward's store key to the two labels that mirror it. The labels are pointers to members
// because the constexpr table has no hub to point into; the hub applies them to itself with
// this->*.
struct SocialReward {
    std::string_view key;
    sky::Ref<sky::Text> sceneSwitchManager::*unpaid;
    sky::Ref<sky::Text> sceneSwitchManager::*paid;
};

// A reward needs a row here for its labels to follow its mark. The payment does not consult this
// table: the button methods pass their keys to socialReward directly.
constexpr SocialReward kRewards[] = {
    {keys::CoinsGivenOnFaceBookClick, &sceneSwitchManager::fbT1, &sceneSwitchManager::fbT2},
    {keys::CoinsGivenOnTwitterClick, &sceneSwitchManager::tWT1, &sceneSwitchManager::tWT2},
    {keys::CoinsGivenOnShareClick, &sceneSwitchManager::sHT1, &sceneSwitchManager::sHT2},
    {keys::CoinsGivenOnYoutubeClick, &sceneSwitchManager::yTT1, &sceneSwitchManager::yTT2},
};

// Coins for one reward key; the four keys together pay 4 x 500 = 2000.
constexpr int kSocialReward = 500;
constexpr int kUnlimitedCoins = 50000;

// Switches the whole object that carries the text, and skips a label whose handle yields null.
void showLabel(const sky::Ref<sky::Text>& label, bool shown) {
    if (auto* t = label.get()) t->object().setActive(shown);
}

}  // namespace

void sceneSwitchManager::awake() {
    // Only an empty or dead slot is taken, so a second hub cannot displace the first while that
    // one lives.
    if (!instance.alive()) instance = this;
}

bool sceneSwitchManager::developerSettingOn() const { return developerMode || sky::engine().config().developer; }

void sceneSwitchManager::start() {
    // Tried again because the hub that held the slot during awake may be gone by now.
    if (!instance.alive()) instance = this;
    if (deleteAllPreferences || getFreeCoins) {
        if (developerSettingOn()) {
            // The wipe comes before the coins: with both switches on, the balance set next would
            // otherwise be erased.
            if (deleteAllPreferences) prefs().deleteAll();
            if (getFreeCoins) wallet().set(numberOfCoinsYouWant);
        } else {
            sky::logWarn("sceneSwitchManager: the wipe and free-coin switches are developer switches; they act "
                         "only with --dev (or developerMode in the scene)");
        }
    }
    // Runs after the switches so that the labels show the balance and reward marks they left
    // behind.
    checkIfOfferAvailedOrNot();
    sky::engine().platform().setNeverSleep(true);
    auto* flags = dontDestroyOnLoad::instance.get();
    // Without the flag the stored screen number is ignored and the panels stay as the scene has
    // them.
    if (flags && flags->comingFromGamePlay) {
        const int wanted = prefs().getInt(keys::ScreenToOpenOnMainScreen);
        // A module the scene doesn't have keeps the default arrangement rather than hiding every panel.
        if (sky::checkedAt(allModules, wanted, "allModules")) {
            turnOffAllModules();
            showModule(wanted);
        }
        // Cleared even when the index was refused, so that the same request is not acted on at the
        // next hub start.
        flags->comingFromGamePlay = false;
    }
}

// Hides nothing itself, so callers run turnOffAllModules first to keep a single panel up.
void sceneSwitchManager::showModule(int index) {
    if (auto* m = sky::checkedAt(allModules, index, "allModules")) setShown(*m, true);
}

void sceneSwitchManager::turnOffAllModules() { hideAll(allModules); }

void sceneSwitchManager::turnOnModule(int moduleToOn) {
    if (!sky::checkedAt(allModules, moduleToOn, "allModules")) return;  // keep what is shown
    turnOffAllModules();
    showModule(moduleToOn);
    auto* flags = dontDestroyOnLoad::instance.get();
    // The redirect overrides one request: with the flag set, turnOnModule(2) ends on module 1, and
    // the next turnOnModule(2) ends on module 2. A refused index has already returned above, so it
    // leaves the flag waiting for a valid one.
    if (flags && flags->comingFromGarage) {
        turnOffAllModules();
        showModule(1);
        flags->comingFromGarage = false;
    }
}

// The same switch without the garage redirect. It neither reads nor clears the flag, so a pending
// redirect waits for the next turnOnModule.
void sceneSwitchManager::turnOnModuleFromMode(int moduleToOn) {
    if (!sky::checkedAt(allModules, moduleToOn, "allModules")) return;
    turnOffAllModules();
    showModule(moduleToOn);
}

void sceneSwitchManager::showEntity(sky::SceneObject* entity) { setShown(entity, true); }
void sceneSwitchManager::hideEntity(sky::SceneObject* entity) { setShown(entity, false); }

void sceneSwitchManager::socialReward(std::string_view key) {
    // The mark is what makes the reward one-time: any value but 0 ends the call before coins are
    // added.
    if (prefs().getInt(key) != 0) return;
    wallet().add(kSocialReward);
    prefs().setInt(key, 1);
    // The labels keep the old balance and the unpaid text until this call five seconds later,
    // unless another refresh comes sooner. The method is named by text, so the compiler does not
    // catch a rename.
    invoke("checkIfOfferAvailedOrNot", 5.0f);
}

void sceneSwitchManager::facebookLikeButton() { socialReward(keys::CoinsGivenOnFaceBookClick); }
void sceneSwitchManager::twitterFollowButton() { socialReward(keys::CoinsGivenOnTwitterClick); }
void sceneSwitchManager::shareButton() { socialReward(keys::CoinsGivenOnShareClick); }
void sceneSwitchManager::youtubeSubscribeButton() { socialReward(keys::CoinsGivenOnYoutubeClick); }

void sceneSwitchManager::checkIfOfferAvailedOrNot() {
    refreshCoins();
    for (const SocialReward& r : kRewards) {
        const int paid = prefs().getInt(r.key);
        // Any other mark leaves both labels as they are. With 0 the unpaid label is on and the
        // paid one off; with 1 it is the reverse.
        if (paid != 0 && paid != 1) continue;
        showLabel(this->*r.unpaid, paid == 0);
        showLabel(this->*r.paid, paid == 1);
    }
}

void sceneSwitchManager::refreshCoins() {
    showCoins(mainMenuCoinsText);
    showCoins(offersPanelCoinsText);
    showCoins(giftsPanelCoinsText);
    showCoins(vehicleSelectionCoinsText);
}

void sceneSwitchManager::linkOpener(std::string linkToOpen) { openLink(linkToOpen); }

void sceneSwitchManager::shareGameButton() {
    switch (sky::engine().platform().shareText(storePageAddress, "Share")) {
        case sky::ShareResult::Copied:
            sky::logInfo("Link copied");
            // A share sheet is visible by itself but a clipboard copy is not, so only this case
            // puts up a note.
            showNote(linkCopiedNote.get());
            break;
        case sky::ShareResult::SheetOpened: break;
        case sky::ShareResult::Failed:
            sky::logWarn("sceneSwitchManager: the store address could not be shared (no clipboard or share sheet)");
            break;
    }
}

void sceneSwitchManager::playButtonClickSound() {
    if (auto* s = buttonClickSound.get()) s->play();
}

void sceneSwitchManager::ShowBanner() {
    if (auto* s = ads()) s->ShowTopCentertBanner();
}
void sceneSwitchManager::showBottomRightSmallBanner() {
    if (auto* s = ads()) s->ShowBottomRighttBanner();
}
void sceneSwitchManager::hideBottomRightSmallBanner() {
    if (auto* s = ads()) s->HideBottomRightBanner();
}
void sceneSwitchManager::showTwoBottomBanners() {}
void sceneSwitchManager::hideTwoBottomBanners() {}

void sceneSwitchManager::resetCoins() {
    if (!developerSettingOn()) {
        sky::logWarn("sceneSwitchManager: resetCoins is a developer switch; start the game with --dev to use it");
        return;
    }
    wallet().set(0);
    refreshCoins();
}

void sceneSwitchManager::unlimitedCoins() {
    if (!developerSettingOn()) {
        sky::logWarn("sceneSwitchManager: unlimitedCoins is a developer switch; start the game with --dev to use it");
        return;
    }
    wallet().set(kUnlimitedCoins);
    refreshCoins();
}

void sceneSwitchManager::checkSoundPreference() { applySoundSetting(); }

void sceneSwitchManager::showNote(sky::SceneObject* note) {
    if (!note || !note->alive()) return;
    note->setActive(true);
    startRoutine(hideNoteLater(note));
}

// Taking the handle by value gives the coroutine frame its own copy, which lasts through the wait;
// a reference to the caller's temporary would dangle by then.
sky::Routine sceneSwitchManager::hideNoteLater(sky::Ref<sky::SceneObject> note) {
    co_await sky::WaitSeconds{noteSeconds};
    setShown(note, false);
}

void sceneSwitchManager::reflect(sky::ClassBuilder<sceneSwitchManager>& b) {
    using S = sceneSwitchManager;
    SKY_REFLECT_FIELDS(b, SCENE_SWITCH_MANAGER_FIELDS);
    // The texts are what buttons refer to, so a method can be renamed while its text stays;
    // changing a text breaks the bindings that use it.
    b.op("turnOnModule", &S::turnOnModule)
        .op("turnOnModuleFromMode", &S::turnOnModuleFromMode)
        .op("turnOffAllModules", &S::turnOffAllModules)
        .op("showEntity", &S::showEntity)
        .op("hideEntity", &S::hideEntity)
        .op("facebookLikeButton", &S::facebookLikeButton)
        .op("twitterFollowButton", &S::twitterFollowButton)
        .op("shareButton", &S::shareButton)
        .op("youtubeSubscribeButton", &S::youtubeSubscribeButton)
        .op("checkIfOfferAvailedOrNot", &S::checkIfOfferAvailedOrNot)
        .op("refreshCoins", &S::refreshCoins)
        .op("linkOpener", &S::linkOpener)
        .op("shareGameButton", &S::shareGameButton)
        .op("playButtonClickSound", &S::playButtonClickSound)
        .op("ShowBanner", &S::ShowBanner)
        .op("showBottomRightSmallBanner", &S::showBottomRightSmallBanner)
        .op("hideBottomRightSmallBanner", &S::hideBottomRightSmallBanner)
        .op("showTwoBottomBanners", &S::showTwoBottomBanners)
        .op("hideTwoBottomBanners", &S::hideTwoBottomBanners)
        .op("resetCoins", &S::resetCoins)
        .op("unlimitedCoins", &S::unlimitedCoins)
        .op("checkSoundPreference", &S::checkSoundPreference)
        .op("showNote", &S::showNote);
}

}  // namespace game
