// sceneSwitchManager: the menu scene's hub. It shows one module of `allModules` at a time (0 main menu,
// 1 mode selection, 2 level selection, 3 garage, 4 offers in this game's scene), opens the module a
// finished level asked for, keeps the four coin labels, pays the four one-time social rewards, shares
// the game and offers banner, sound and developer operations to the scene's buttons. Lives on an object
// that stays active; the first live hub registers in `instance` (the garage and the rewarded-video button
// call refreshCoins through it). Main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace sky {
template <class T> class ClassBuilder;
class AudioSource;
class Text;
}  // namespace sky

namespace game {

class sceneSwitchManager : public sky::Component {
public:
    static sky::Ref<sceneSwitchManager> instance;

    // Scene data ---------------------------------------------------------------------------------
    std::vector<sky::Ref<sky::SceneObject>> allModules;
    bool deleteAllPreferences = false;  // developer switch: wipe the store at hub start
    bool getFreeCoins = false;          // developer switch: set the balance at hub start
    int numberOfCoinsYouWant = 0;
    sky::Ref<sky::Text> fbT1, fbT2;
    sky::Ref<sky::Text> tWT1, tWT2;
    sky::Ref<sky::Text> sHT1, sHT2;
    sky::Ref<sky::Text> yTT1, yTT2;
    sky::Ref<sky::Text> mainMenuCoinsText;
    sky::Ref<sky::Text> offersPanelCoinsText;
    sky::Ref<sky::Text> giftsPanelCoinsText;
    sky::Ref<sky::Text> vehicleSelectionCoinsText;
    sky::Ref<sky::AudioSource> buttonClickSound;

    // Our additions ------------------------------------------------------------------------------
    bool developerMode = false;          // this scene's developer setting, as --dev gives it run-wide
    std::string storePageAddress;        // what the share button hands on
    sky::Ref<sky::SceneObject> linkCopiedNote;  // shown for a moment once the address is on the clipboard
    float noteSeconds = 2.5f;            // how long showNote keeps a note up

    void awake() override;
    void start() override;

    void turnOnModule(int moduleToOn);
    void turnOnModuleFromMode(int moduleToOn);
    void turnOffAllModules();
    void showEntity(sky::SceneObject* entity);
    void hideEntity(sky::SceneObject* entity);
    void facebookLikeButton();
    void twitterFollowButton();
    void shareButton();
    void youtubeSubscribeButton();
    void checkIfOfferAvailedOrNot();
    void refreshCoins();
    void linkOpener(std::string linkToOpen);
    void shareGameButton();
    void playButtonClickSound();
    void ShowBanner();
    void showBottomRightSmallBanner();
    void hideBottomRightSmallBanner();
    void showTwoBottomBanners();
    void hideTwoBottomBanners();
    void resetCoins();
    void unlimitedCoins();
    void checkSoundPreference();
    // Shows a note (a "Video not ready" or "Link copied" line) and hides it after noteSeconds.
    void showNote(sky::SceneObject* note);

    // The developer setting: --dev for the run, or developerMode in this scene.
    bool developerSettingOn() const;

    static void reflect(sky::ClassBuilder<sceneSwitchManager>& b);

private:
    void socialReward(std::string_view key);
    void showModule(int index);
    sky::Routine hideNoteLater(sky::Ref<sky::SceneObject> note);
};

}  // namespace game
