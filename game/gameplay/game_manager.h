// GameManager: the level controller of the gameplay scene. It spawns the stored car and level, applies
// the settings and driving layout, plays the first level's intro, runs the level-complete and
// level-failed sequences, pause, restart and next level, and saves and restores checkpoints. The scene
// fills every field; the controller owns only the car and level copies it makes (carClone, levelClone).
// The first live controller registers in `instance` at creation; buttons and events call the operations.
// The panels with contents of their own carry their own component on the panel object (pause, level
// complete, level failed, rate us, steering: pause_panel.h and its neighbours; the driving layouts on
// rigControls: driving_layout.h), which owns those fields and what the panel shows; the controller keeps
// the panel objects, the run and the coins, and its operations of the same names forward to the panel
// components, so buttons and scenarios call the controller as before. Main thread only. Implementation:
// game_manager.cpp (start-up and settings), game_manager_outcome.cpp (coins, level end, menus),
// game_manager_checkpoints.cpp (checkpoints and recovery).
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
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

class GameManager : public sky::Component {
public:
    static sky::Ref<GameManager> instance;

    // Scene data, in declaration order -------------------------------------------------------------
    std::vector<sky::TemplateRef> vehiclesFromGarage;  // by car index
    ObjectList CarToPlay;                              // animated car models, by fake-car index
    std::vector<sky::TemplateRef> instantiatedLevel;   // by level index
    ObjectList finalPointPositions;                    // by level index
    ObjectList charactersOnLevelCompletePlatform;
    ObjectList carsInHeliShow;                         // by car index
    ObjectList movableObjectsPositions;                // by level index
    ObjectList fakeCars;                               // by fake-car index
    ObjectList startObjects;
    std::vector<sky::Ref<sky::ParticleSystem>> confettiFountains;
    std::vector<sky::MaterialRef> skyBoxes;
    std::vector<sky::MaterialRef> allMaterials;
    ObjectRef carSpawnPosition;
    ObjectRef levelSpawnPosition;
    ObjectRef rigCamera;
    ObjectRef objectsBeforeHeliShow;
    ObjectRef canvas;
    ObjectRef rateUsPanel;
    ObjectRef adsLoadingScreen;
    ObjectRef finalPoint;
    ObjectRef levelCompleteCube;
    ObjectRef rigControls;
    ObjectRef levelCompleteCamera;
    ObjectRef levelCompletePanel;
    ObjectRef pausePanel;
    ObjectRef levelFailedPanel;
    ObjectRef level1HeliCopter;
    ObjectRef movableObjects;
    ObjectRef customizePanel;
    // The settings panel's indicators: the same buttons its SettingSwitch components show and hide
    // (game/common/setting_switch.h), which the indicator refresh goes through.
    ObjectRef soundOn;
    ObjectRef soundOff;
    ObjectRef musicOn;
    ObjectRef musicOff;
    ObjectRef ControlLeft;
    ObjectRef ControlRight;
    ObjectRef DriveSteering;
    ObjectRef DriveArrows;
    ObjectRef checkPointPositionSaver;
    ObjectRef checkPointSavedPanel;
    ObjectRef reviveButton;
    sky::Ref<sky::Text> levelNumberText;
    sky::Ref<sky::AudioSource> buttonClickSound;
    sky::Ref<sky::AudioSource> yaySound;
    sky::Ref<sky::AudioSource> clappingSound;
    sky::Ref<sky::AudioSource> checkPointReachedSound;
    sky::Ref<sky::AudioSource> coinPickupSound;
    sky::Ref<sky::AudioListener> myAudioListener;
    bool deleteAllPreferences = false;  // developer switch: wipe the store at start-up (only with --dev)
    bool customPreferences = false;     // test switch: play CarToPlayInGame on levelToPlayInGame
    bool isGameOver = false;            // set by the controller while a failure is handled
    int carPreferenceFromGarage = 0;    // set by the controller: car index in use
    int carNumberToPlayPreference = 0;  // set by the controller: fake-car index in use
    int levelToPlayPreference = 0;      // set by the controller: level index in use
    int levelToPlayInGame = 0;
    int CarToPlayInGame = 0;
    int levelReward = 0;                // set by the controller: coins paid for the last completion
    int gamePlayCoins = 0;              // set by the controller: coins picked up in this run
    ObjectRef carClone;                 // set by the controller: the live car
    ObjectRef levelClone;               // set by the controller: the live level copy

    // Our additions -------------------------------------------------------------------------------
    bool levelCompleteStarted = false;  // set by the controller: this run's finish has been paid
    ObjectRef settingsPanel;            // while it or pausePanel is up, the run's sequences wait

    // Lifecycle -----------------------------------------------------------------------------------
    void awake() override;
    void start() override;
    void onDestroy() override;
    void update() override;  // the back action in play pauses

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
    // Ends everything the current run still has going: the level-complete and level-failed sequences,
    // the reset hold, the celebration view, the car's stunt (tweens, spin, effect). Restart and next
    // level call it; the menu buttons call it before leaving.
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

    // The pause or settings panel is up: the run's sequences wait, the car and its tweens are held.
    bool menuUp() const;

private:
    void holdCar();
    void releaseCar();
    void stopCarStunt();
    void showLevelTitle();
    void spawnCar();
    void spawnLevel();
    void placeLevelMarkers();
    void setCarSound(float idle, float minPitch, float maxPitch, float minVolume, float maxVolume);
    void setCelebration(bool happy);

    sky::RoutineId completeRoutine_ = 0;  // the running level-complete sequence, 0 when none
    sky::RoutineId failRoutine_ = 0;      // the running level-failed sequence
    sky::RoutineId resetRoutine_ = 0;     // the reset hold
    bool carHeldByRun_ = false;           // the finish or the failed panel holds the car (not a menu)
};

}  // namespace game
