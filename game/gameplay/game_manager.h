// GameManager: the level controller of the gameplay scene. It spawns the stored car and level, applies
// the settings and driving layout, plays the first level's intro, pause, restart and next level, and
// saves checkpoints. The run's sequences (level complete, level failed, reset and revive, endRun) are
// RunSequences' (run_sequences.h), on the same object: the operations of those names forward there. The scene
// fills every field; the controller owns only the car and level copies it makes (carClone, levelClone).
// The first live controller registers in `instance` at creation; buttons and events call the operations.
// The panels with contents of their own carry their own component on the panel object (pause, level
// complete, level failed, rate us, steering: pause_panel.h and its neighbours; the driving layouts on
// rigControls: driving_layout.h), which owns those fields and what the panel shows; the controller keeps
// the panel objects, the run and the coins, and its operations of the same names forward to the panel
// components, so buttons and scenarios call the controller as before. Main thread only. Implementation:
// game_manager.cpp (start-up and settings), game_manager_outcome.cpp (coins, the outcome's panels, menus),
// game_manager_checkpoints.cpp (checkpoints, water, the freeze).
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/io/fields.h"
#include "engine/io/template.h"
#include "engine/render/material.h"
#include "game/common/scene_helpers.h"

namespace sky {
template <class T> class ClassBuilder;
class AudioListener;
class AudioSource;
class CarController;
class ParticleSystem;
class RigidBody;
class Text;
}  // namespace sky

namespace game {

class CustomizePanel;
class DrivingLayout;
class LevelCompletePanel;
class LevelFailedPanel;
class PausePanel;
class RateUsPanel;
class RunSequences;

class GameManager : public sky::Component {
public:
    static sky::Ref<GameManager> instance;

    // Scene data, in declaration order -------------------------------------------------------------
    #define GAME_MANAGER_FIELDS(F)                                                                                \
        F(std::vector<sky::TemplateRef>, vehiclesFromGarage) /* by car index */                                   \
        F(ObjectList, CarToPlay) /* animated car models, by fake-car index */                                     \
        F(std::vector<sky::TemplateRef>, instantiatedLevel) /* by level index */                                  \
        F(ObjectList, finalPointPositions) /* by level index */                                                   \
        F(ObjectList, charactersOnLevelCompletePlatform)                                                          \
        F(ObjectList, carsInHeliShow) /* by car index */                                                          \
        F(ObjectList, movableObjectsPositions) /* by level index */                                               \
        F(ObjectList, fakeCars) /* by fake-car index */                                                           \
        F(ObjectList, startObjects)                                                                               \
        F(std::vector<sky::Ref<sky::ParticleSystem>>, confettiFountains)                                          \
        F(std::vector<sky::MaterialRef>, skyBoxes)                                                                \
        F(std::vector<sky::MaterialRef>, allMaterials)                                                            \
        F(ObjectRef, carSpawnPosition)                                                                            \
        F(ObjectRef, levelSpawnPosition)                                                                          \
        F(ObjectRef, rigCamera)                                                                                   \
        F(ObjectRef, objectsBeforeHeliShow)                                                                       \
        F(ObjectRef, canvas)                                                                                      \
        F(ObjectRef, rateUsPanel)                                                                                 \
        F(ObjectRef, adsLoadingScreen)                                                                            \
        F(ObjectRef, finalPoint)                                                                                  \
        F(ObjectRef, levelCompleteCube)                                                                           \
        F(ObjectRef, rigControls)                                                                                 \
        F(ObjectRef, levelCompleteCamera)                                                                         \
        F(ObjectRef, levelCompletePanel)                                                                          \
        F(ObjectRef, pausePanel)                                                                                  \
        F(ObjectRef, levelFailedPanel)                                                                            \
        F(ObjectRef, level1HeliCopter)                                                                            \
        F(ObjectRef, movableObjects)                                                                              \
        F(ObjectRef, customizePanel)                                                                              \
        /* the settings panel's indicators: the buttons its SettingSwitch components show */                      \
        F(ObjectRef, soundOn)                                                                                     \
        F(ObjectRef, soundOff)                                                                                    \
        F(ObjectRef, musicOn)                                                                                     \
        F(ObjectRef, musicOff)                                                                                    \
        F(ObjectRef, ControlLeft)                                                                                 \
        F(ObjectRef, ControlRight)                                                                                \
        F(ObjectRef, DriveSteering)                                                                               \
        F(ObjectRef, DriveArrows)                                                                                 \
        F(ObjectRef, checkPointPositionSaver)                                                                     \
        F(ObjectRef, checkPointSavedPanel)                                                                        \
        F(ObjectRef, reviveButton)                                                                                \
        F(sky::Ref<sky::Text>, levelNumberText)                                                                   \
        F(sky::Ref<sky::AudioSource>, buttonClickSound)                                                           \
        F(sky::Ref<sky::AudioSource>, yaySound)                                                                   \
        F(sky::Ref<sky::AudioSource>, clappingSound)                                                              \
        F(sky::Ref<sky::AudioSource>, checkPointReachedSound)                                                     \
        F(sky::Ref<sky::AudioSource>, coinPickupSound)                                                            \
        F(sky::Ref<sky::AudioListener>, myAudioListener)                                                          \
        F(bool, deleteAllPreferences, false) /* developer switch: wipe the store at start-up (only with --dev) */ \
        F(bool, customPreferences, false) /* test switch: play CarToPlayInGame on levelToPlayInGame */            \
        F(bool, isGameOver, false) /* set by the run's sequences while a failure is handled */                    \
        F(int, carPreferenceFromGarage, 0) /* set by the controller: car index in use */                          \
        F(int, carNumberToPlayPreference, 0) /* set by the controller: fake-car index in use */                   \
        F(int, levelToPlayPreference, 0) /* set by the controller: level index in use */                          \
        F(int, levelToPlayInGame, 0)                                                                              \
        F(int, CarToPlayInGame, 0)                                                                                \
        F(int, levelReward, 0) /* set by the controller: coins paid for the last completion */                    \
        F(int, gamePlayCoins, 0) /* set by the controller: coins picked up in this run */                         \
        F(ObjectRef, carClone) /* set by the controller: the live car */                                          \
        F(ObjectRef, levelClone) /* set by the controller: the live level copy */                                 \
        /* Our additions ------------------------------------------------------------------------------- */       \
        F(bool, levelCompleteStarted, false) /* set by the run's sequences: this run's finish has been paid */    \
        F(ObjectRef, settingsPanel) /* while it or pausePanel is up, the run's sequences wait */
    SKY_FIELDS(GAME_MANAGER_FIELDS)

    // Lifecycle -----------------------------------------------------------------------------------
    void awake() override;
    void start() override;
    void onDestroy() override;
    void update() override;  // the back action in play pauses; the intro waits for a full-screen advert

    // Start-up and settings -----------------------------------------------------------------------
    void checkAllSettingsPreferenceAtStart();
    void setPreferences();
    void ifConditionsOnStart();
    void checkDrivingModePreference();
    void randomMaterialToStart();
    void randomSkyBox();
    void playCarSound();
    void stopCarSound();
    void heliFunctionAtLevel1Start();
    void functionToCallAfterHeliShow();
    void setSoundPreference(int soundToSet);
    void setMusicPreference(int musicToSet);
    void setControlPreference(int ControlToSet);
    void setSteeringPositionPreference(int driveModeToSet);
    void onSettingsButtonClick();
    void onSettingsBackButtonClick();
    void onCustomizeClick();
    void onSavingCustomInputs();
    void changeControls();
    void closeCustomizePanel();  // closes without applying anything

    // Level outcome and in-level menus ------------------------------------------------------------
    void coinPickup();
    void doublecoinPickup();
    void trippleCoinPickup();
    void levelCompleteFunction();
    sky::Routine levelComplete();
    void GameOver();
    sky::Routine levelFailed();
    void onPauseButtonClick();
    void onResumeButtonClick();
    void restartButton(std::string from);
    void onNextLevelClick();
    void sendMessageToMainScreen(int screenToOpenOnMainScreen);
    void showRatingPanel();
    void rateUsAnimation(int starNumber);
    void resetAllStarsColor();
    void onRateUsYesButtonClick();
    void onRateUsNoButtonClick();
    void doubleCoinsOnRewardedAd();
    void randomCrossPromoAds();
    void randomCrossPromoAdsOnLevelFailed();
    void randomCrossPromoAdsOnPause();
    void changeAnimationToHappy();
    void ChangeAnimationToNormal();
    void playFountains();
    void StopFountains();
    void playButtonClickSound();
    void linkOpener(std::string linkToOpen);
    void showEntity(sky::SceneObject* entity);
    void hideEntity(sky::SceneObject* entity);
    void playGlideAnimation(sky::SceneObject* entity);
    void rweindGlideAnimation(sky::SceneObject* entity);
    // Ends everything the current run still has going (RunSequences::endRun). Restart and next level call
    // it; the menu buttons call it before leaving.
    void endRun();

    // Checkpoints and recovery --------------------------------------------------------------------
    void checkPointReached();
    sky::Routine checkPointCo();
    void resetPosition();
    sky::Routine resetPosCo();
    void resetPositionAfterVideoAd();
    void carUnderWater();
    void carOutOfWater();
    void freezeCar();

    static void reflect(sky::ClassBuilder<GameManager>& b);

    // The live car's parts, or nullptr while there is no car (the intro, a bad car index).
    sky::RigidBody* carBody() const;
    sky::CarController* carController() const;

    // The panel components on the panel objects; nullptr for an unset panel, or one without its
    // component (logged).
    PausePanel* pauseComponent() const;
    LevelCompletePanel* levelCompleteComponent() const;
    LevelFailedPanel* levelFailedComponent() const;
    RateUsPanel* rateUsComponent() const;
    CustomizePanel* customizeComponent() const;
    DrivingLayout* drivingLayoutComponent() const;  // on rigControls
    // The run's sequences beside this controller (run_sequences.h); nullptr (logged) without them.
    RunSequences* sequences() const;

    // The pause or settings panel is up: the run's sequences wait, the car and its tweens are held.
    bool menuUp() const;

private:
    void holdCar();
    void releaseCar();
    void showLevelTitle();
    void spawnCar();
    void spawnLevel();
    void placeLevelMarkers();
    void setCarSound(float idle, float minPitch, float maxPitch, float minVolume, float maxVolume);
    void setCelebration(bool happy);
    void holdIntroForAdvert();

    bool introHeldByAd_ = false;  // the intro's tweens are held for a full-screen advert
};

}  // namespace game
