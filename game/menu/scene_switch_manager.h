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
#include "engine/io/fields.h"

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
    #define SCENE_SWITCH_MANAGER_FIELDS(F)                                                                          \
        F(std::vector<sky::Ref<sky::SceneObject>>, allModules)                                                      \
        F(bool, deleteAllPreferences, false) /* developer switch: wipe the store at hub start */                    \
        F(bool, getFreeCoins, false) /* developer switch: set the balance at hub start */                           \
        F(int, numberOfCoinsYouWant, 0)                                                                             \
        F(sky::Ref<sky::Text>, fbT1)                                                                                \
        F(sky::Ref<sky::Text>, fbT2)                                                                                \
        F(sky::Ref<sky::Text>, tWT1)                                                                                \
        F(sky::Ref<sky::Text>, tWT2)                                                                                \
        F(sky::Ref<sky::Text>, sHT1)                                                                                \
        F(sky::Ref<sky::Text>, sHT2)                                                                                \
        F(sky::Ref<sky::Text>, yTT1)                                                                                \
        F(sky::Ref<sky::Text>, yTT2)                                                                                \
        F(sky::Ref<sky::Text>, mainMenuCoinsText)                                                                   \
        F(sky::Ref<sky::Text>, offersPanelCoinsText)                                                                \
        F(sky::Ref<sky::Text>, giftsPanelCoinsText)                                                                 \
        F(sky::Ref<sky::Text>, vehicleSelectionCoinsText)                                                           \
        F(sky::Ref<sky::AudioSource>, buttonClickSound)                                                             \
        /* Our additions ------------------------------------------------------------------------------ */          \
        F(bool, developerMode, false) /* this scene's developer setting, as --dev gives it run-wide */              \
        F(std::string, storePageAddress) /* what the share button hands on */                                       \
        F(sky::Ref<sky::SceneObject>, linkCopiedNote) /* shown for a moment once the address is on the clipboard */ \
        F(float, noteSeconds, 2.5f) /* how long showNote keeps a note up */
    SKY_FIELDS(SCENE_SWITCH_MANAGER_FIELDS)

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
