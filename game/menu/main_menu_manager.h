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
#include "engine/io/fields.h"

namespace sky {
template <class T> class ClassBuilder;
class Text;
}  // namespace sky

namespace game {

class mainMenuManager : public sky::Component {
public:
    static sky::Ref<mainMenuManager> instance;

    // Scene data ---------------------------------------------------------------------------------
    #define MAIN_MENU_MANAGER_FIELDS(F)                           \
        F(sky::Ref<sky::Text>, totalCoinsText)                    \
        /* indicators: the SettingSwitch buttons */               \
        F(sky::Ref<sky::SceneObject>, soundOn)                    \
        F(sky::Ref<sky::SceneObject>, soundOff)                   \
        F(sky::Ref<sky::SceneObject>, musicOn)                    \
        F(sky::Ref<sky::SceneObject>, musicOff)                   \
        F(sky::Ref<sky::SceneObject>, ControlLeft)                \
        F(sky::Ref<sky::SceneObject>, ControlRight)               \
        F(sky::Ref<sky::SceneObject>, DriveSteering)              \
        F(sky::Ref<sky::SceneObject>, DriveArrows)                \
        F(std::vector<sky::Ref<sky::SceneObject>>, exitLeftAds)   \
        F(std::vector<sky::Ref<sky::SceneObject>>, exitRightAds)  \
        F(std::vector<sky::Ref<sky::SceneObject>>, exitMiddleAds) \
        F(std::vector<sky::Ref<sky::SceneObject>>, stars)         \
        F(std::vector<sky::Ref<sky::SceneObject>>, mainMenuAds)   \
        /* Run state: the exit panel's last draws. */             \
        F(int, randomNumberLeftAd, 0)                             \
        F(int, randomNumberRightAd, 0)                            \
        F(int, randomNumberMiddleAd, 0)
    SKY_FIELDS(MAIN_MENU_MANAGER_FIELDS)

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
    void onCreateButtonClick();  // opens the track editor on the track of this run's last visit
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

private:
    double bannerDueAt_ = -1.0;  // game time the start's delayed ShowBanner is due; -1 once it ran
};

}  // namespace game
