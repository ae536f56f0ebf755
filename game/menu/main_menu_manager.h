// mainMenuManager: the main menu panel of the menu scene (hub module 0). Shows the coin balance and one
// promotion tile, keeps the settings panel's indicators and writes the four settings, stores the
// first-start values, asks for the top-centre banner, and drives the rate-us stars and the exit panel.
// Lives on the panel object itself: activation refreshes it, the first frame runs once per scene load.
// The first live one registers in `instance`. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"

namespace sky {
template <class T> class ClassBuilder;
class Text;
}  // namespace sky

namespace game {

class mainMenuManager : public sky::Component {
public:
    static sky::Ref<mainMenuManager> instance;

    // Scene data ---------------------------------------------------------------------------------
    sky::Ref<sky::Text> totalCoinsText;
    // The settings panel's indicators: the same buttons its SettingSwitch components show and hide
    // (game/common/setting_switch.h), which the indicator refresh goes through.
    sky::Ref<sky::SceneObject> soundOn, soundOff;
    sky::Ref<sky::SceneObject> musicOn, musicOff;
    sky::Ref<sky::SceneObject> ControlLeft, ControlRight;
    sky::Ref<sky::SceneObject> DriveSteering, DriveArrows;
    std::vector<sky::Ref<sky::SceneObject>> exitLeftAds, exitRightAds, exitMiddleAds;
    std::vector<sky::Ref<sky::SceneObject>> stars;
    std::vector<sky::Ref<sky::SceneObject>> mainMenuAds;

    // Run state: the exit panel's last draws.
    int randomNumberLeftAd = 0;
    int randomNumberRightAd = 0;
    int randomNumberMiddleAd = 0;

    void awake() override;
    void onEnable() override;
    void start() override;
    void onDisable() override;

    void ShowBanner();
    void checkAllSettingsPreferenceAtStart();
    void showRandomMainMenuAD();
    void setSoundPreference(int soundToSet);
    void setMusicPreference(int musicToSet);
    void setControlPreference(int ControlToSet);
    void setSteeringPositionPreference(int driveModeToSet);
    void checkSoundPreference();
    void onExitButtonClick();
    void onExitNoButtonClick();
    void exitButton();
    void rateUsAnimation(int starNumber);
    void resetAllStarsColor();
    void linkOpener(std::string linkToOpen);
    void showEntity(sky::SceneObject* entity);
    void hideEntity(sky::SceneObject* entity);
    void playGlideAnimation(sky::SceneObject* entity);
    void rweindGlideAnimation(sky::SceneObject* entity);

    static void reflect(sky::ClassBuilder<mainMenuManager>& b);
};

}  // namespace game
