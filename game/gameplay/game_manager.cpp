// GameManager: registration, the start-up sequence, settings, driving layouts, the intro and the
// steering customization's forwarding, and the panel components. See game_manager.h.
#include "game/gameplay/game_manager.h"

#include "engine/anim/particle_system.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/input_bindings.h"
#include "engine/core/log.h"
#include "engine/io/registry.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh_renderer.h"
#include "engine/store/pref_store.h"
#include "engine/tween/tween.h"
#include "engine/ui/modal_panel.h"
#include "engine/ui/text.h"
#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/vehicle_camera.h"
#include "game/gameplay/ads_calls.h"
#include "game/gameplay/custom_run.h"
#include "game/gameplay/customize_panel.h"
#include "game/gameplay/driving_layout.h"
#include "game/gameplay/run_events.h"
#include "game/gameplay/run_sequences.h"
#include "game/gameplay/fading_label.h"
#include "game/gameplay/level_complete_panel.h"
#include "game/gameplay/level_failed_panel.h"
#include "game/gameplay/pause_panel.h"
#include "game/gameplay/rate_us_panel.h"
#include "game/common/scene_helpers.h"
#include "game/common/setting_switch.h"
#include "game/state/cross_scene_flags.h"
#include "game/state/keys.h"
#include "game/state/level_catalogue.h"
#include "game/state/selection.h"

namespace game {

sky::Ref<GameManager> GameManager::instance;

void GameManager::awake() {
    if (!instance.alive()) instance = this;
    // The chosen level's and car's files are read on a worker while the rest of the scene wakes up;
    // start() copies them.
    auto ahead = [](const std::vector<sky::TemplateRef>& list, int i) {
        if (i >= 0 && i < int(list.size()) && list[size_t(i)]) list[size_t(i)]->prefetch();
    };
    if (!prefetchCustomLevel()) ahead(instantiatedLevel, selection().level());
    ahead(vehiclesFromGarage, selection().drivableCar(int(vehiclesFromGarage.size())));
}

void GameManager::onDestroy() {
    // The large advert the level's panels show belongs to the level: leaving the scene (Menu, Home, the
    // last Next) takes it down, so it never sits over the menu's buttons. The ad service outlives us.
    ads::HideBottomLeftLargeBanner();
}

// Looked up afresh on each call: the intro destroys the car and a later spawn makes another, so a
// pointer kept from before would dangle.
sky::RigidBody* GameManager::carBody() const {
    auto* car = carClone.get();
    return car ? car->getComponent<sky::RigidBody>() : nullptr;
}

sky::CarController* GameManager::carController() const {
    auto* car = carClone.get();
    return car ? findOn<sky::CarController>(*car) : nullptr;
}

void GameManager::start() {
    checkAllSettingsPreferenceAtStart();
    sky::AudioListener::setGlobalVolume(prefs().getFloat(keys::Volume));
    if (auto* flags = dontDestroyOnLoad::instance.get()) flags->comingFromGarage = false;
    setPreferences();
    ifConditionsOnStart();
    checkDrivingModePreference();
    randomMaterialToStart();
    gamePlayCoins = 0;
    sky::engine().platform().setNeverSleep(true);
    setLabel(levelNumberText, runTitle(levelToPlayPreference));
    showLevelTitle();
    spawnCar();
    spawnLevel();
    placeLevelMarkers();
    startCustomRun(*this);
    if (levelToPlayPreference == 0 && !customRun()) heliFunctionAtLevel1Start();
    if (carClone.alive()) run::controlGiven();  // after the intro instead, when it plays
    ads::ShowTopCentertBanner();
}

void GameManager::setPreferences() {
    // A car the player does not own is never driven (the carousel stores "CarID" as it browses).
    carPreferenceFromGarage = selection().drivableCar(int(vehiclesFromGarage.size()));
    if (carPreferenceFromGarage != selection().car())
        sky::logInfo("Car " + std::to_string(selection().car()) + " is not owned; driving car " +
                     std::to_string(carPreferenceFromGarage));
    carNumberToPlayPreference = prefs().getInt(keys::BusToPlay);
    levelToPlayPreference = selection().level();
}

void GameManager::ifConditionsOnStart() {
    // The wipe comes after the indices were read, so this run still plays the chosen car and level.
    // A developer switch: without the developer setting a wipe flag left on in a scene never erases
    // a player's progress.
    if (deleteAllPreferences) {
        if (sky::engine().config().developer) {
            prefs().deleteAll();
            run::developerSwitchUsed("deleteAllPreferences");
        } else sky::logInfo("GameManager: deleteAllPreferences is a developer switch; start the game with --dev to use it");
    }
    if (customPreferences) {
        run::developerSwitchUsed("customPreferences");
        carPreferenceFromGarage = CarToPlayInGame;
        levelToPlayPreference = levelToPlayInGame;
    }
}

// A copy of the chosen car at the spawn marker, driven by the player and followed by the camera.
void GameManager::spawnCar() {
    // tpl points at the slot in the list, so there are two failures to tell apart: a null pointer
    // for an index outside the list, and a slot that exists but was left unset, which is handled
    // below.
    auto* tpl = sky::checkedAt(vehiclesFromGarage, carPreferenceFromGarage, "vehiclesFromGarage");
    if (!tpl) return;
    if (!*tpl || !carSpawnPosition.alive()) {
        sky::logError("GameManager: cannot spawn the car: set vehiclesFromGarage[" +
                      std::to_string(carPreferenceFromGarage) + "] and carSpawnPosition in the scene");
        return;
    }
    // The marker gives both position and rotation, so turning it in the scene turns the car's
    // starting direction.
    const auto& marker = carSpawnPosition->transform();
    carClone = sky::instantiate(**tpl, marker.position(), marker.rotation());
    if (!carClone.alive()) return;
    carClone->setActive(true);
    auto* controller = carController();
    if (controller) controller->setEnabled(true);
    // Must come after carClone is set, because the sound values are written to the controller
    // found through it.
    playCarSound();
    if (auto* rig = rigCamera.get()) {
        // Each spawn makes a new controller, so the camera has to be pointed at it again; after
        // the intro the one it followed before is gone.
        if (auto* cam = findOn<sky::VehicleCamera>(*rig)) cam->setTarget(controller);
    }
}

void GameManager::spawnLevel() {
    if (spawnCustomLevel(*this)) return;
    auto* tpl = sky::checkedAt(instantiatedLevel, levelToPlayPreference, "instantiatedLevel");
    if (!tpl) return;
    if (!*tpl || !levelSpawnPosition.alive()) {
        sky::logError("GameManager: cannot spawn the level: set instantiatedLevel[" +
                      std::to_string(levelToPlayPreference) + "] and levelSpawnPosition in the scene");
        return;
    }
    const auto& marker = levelSpawnPosition->transform();
    levelClone = sky::instantiate(**tpl, marker.position(), marker.rotation());
    if (auto* level = levelClone.get()) level->setActive(true);
}

// The finish and the movable objects go to the level's own markers.
void GameManager::placeLevelMarkers() {
    if (placeCustomMarkers(*this)) return;
    if (auto* marker = sky::checkedAt(finalPointPositions, levelToPlayPreference, "finalPointPositions")) {
        if (finalPoint.alive() && marker->alive()) copyPose(*finalPoint, **marker);
    }
    if (auto* marker = sky::checkedAt(movableObjectsPositions, levelToPlayPreference, "movableObjectsPositions")) {
        if (movableObjects.alive() && marker->alive()) {
            copyPose(*movableObjects, **marker);
            movableObjects->setActive(true);
        }
    }
}

void GameManager::checkAllSettingsPreferenceAtStart() { showSettings(object().scene()); }

// The setters below only store a choice; the layout on screen follows when this operation runs. A
// missing rigControls object or component leaves the screen as it is.
void GameManager::checkDrivingModePreference() {
    if (auto* layout = drivingLayoutComponent()) layout->apply(canvas);
}

// One material is drawn for the whole group, so the start objects match each other. With an empty
// list checkedAt() finds no entry and the objects keep their own materials.
void GameManager::randomMaterialToStart() {
    const int m = sky::engine().random().range(0, static_cast<int>(allMaterials.size()));
    auto* material = sky::checkedAt(allMaterials, m, "allMaterials");
    if (!material) return;
    for (auto& o : startObjects) {
        if (!o.alive()) continue;
        if (auto* renderer = o->getComponent<sky::MeshRenderer>()) renderer->material = *material;
    }
}

// start() does not call this; it is there as an operation. It replaces the shared sky setting, not
// a field of this controller, and an empty list leaves the sky unchanged.
void GameManager::randomSkyBox() {
    const int s = sky::engine().random().range(0, static_cast<int>(skyBoxes.size()));
    if (auto* material = sky::checkedAt(skyBoxes, s, "skyBoxes")) sky::SkySettings::skyMaterial() = *material;
}

// The values go to the live car only and are not kept here, so a call made while there is no car
// is lost. That is why spawnCar() sets them again for each copy.
void GameManager::setCarSound(float idle, float minPitch, float maxPitch, float minVolume, float maxVolume) {
    auto* car = carController();
    if (!car) return;
    car->idleEngineVolume = idle;
    car->minEnginePitch = minPitch;
    car->maxEnginePitch = maxPitch;
    car->minEngineVolume = minVolume;
    car->maxEngineVolume = maxVolume;
}

// In argument order: idle volume 0.85, pitch from 0.75 to 1.75, volume from 0.05 to 0.85.
void GameManager::playCarSound() { setCarSound(0.85f, 0.75f, 1.75f, 0.05f, 0.85f); }
// Silences the engine by setting its three volumes to 0 rather than stopping a source, so
// playCarSound() brings it back just by restoring the numbers.
void GameManager::stopCarSound() { setCarSound(0.0f, 0.0f, 1.0f, 0.0f, 0.0f); }

// Phase one of the first level's intro: no car, no camera rig, no on-screen interface.
void GameManager::heliFunctionAtLevel1Start() {
    // The method is also an operation, so it checks the level itself; on another level a call must
    // not take the player's car away.
    if (selection().level() != 0) return;
    hide(rigCamera);
    if (auto* car = carClone.get()) sky::destroy(car);
    // Cleared at once, so that carClone.alive() is false for the test in start(), whenever the
    // destruction itself completes.
    carClone.reset();
    show(levelClone);
    show(objectsBeforeHeliShow);
    // The display car uses the same index as the player's car, so the intro shows the chosen
    // model. Other entries in the list are not touched.
    if (auto* shown = sky::checkedAt(carsInHeliShow, carPreferenceFromGarage, "carsInHeliShow")) show(*shown);
    hide(canvas);
}

// Phase two, called by the scene when the intro ends. The display car stays as it is.
void GameManager::functionToCallAfterHeliShow() {
    hide(objectsBeforeHeliShow);
    show(level1HeliCopter);
    show(canvas);
    show(rigCamera);
    // Expects phase one to have cleared carClone: spawnCar() does not remove a live car, it only
    // points the handle at the new one. The new copy comes from the same index and gets its
    // controller, sound and camera target again.
    spawnCar();
    show(levelClone);
    run::controlGiven();
}

void GameManager::setSoundPreference(int soundToSet) { chooseSetting(keys::Sound, soundToSet); }
void GameManager::setMusicPreference(int musicToSet) { chooseSetting(keys::Music, musicToSet); }
void GameManager::setControlPreference(int ControlToSet) { chooseSetting(keys::Control, ControlToSet); }
void GameManager::setSteeringPositionPreference(int driveModeToSet) {
    chooseSetting(keys::SteeringPosition, driveModeToSet);
}

// Takes two holds, one on the car and one on the run, which onSettingsBackButtonClick() gives
// back; an opening without that closing leaves both in place. The panel itself is not shown here.
// The toggles are refreshed because the stored values may have changed since start-up.
void GameManager::onSettingsButtonClick() {
    holdCar();
    run::hold(RunHold::Settings);
    checkAllSettingsPreferenceAtStart();
}

// The scene hides the panel with the same press; the car goes once no menu is left up.
void GameManager::onSettingsBackButtonClick() {
    // Hidden here as well, and first, because the car's release depends on which menus are still
    // up and the scene's own hide may come after this call.
    hide(settingsPanel);
    releaseCar();
    run::release(RunHold::Settings);
}

// The controller is looked up at the moment of the press and is null while there is no car, so the
// panel has to accept a null car. The same goes for saving and for changing the angle.
void GameManager::onCustomizeClick() {
    if (auto* panel = customizeComponent()) panel->open(carController());
}

void GameManager::closeCustomizePanel() {
    if (auto* panel = customizeComponent()) panel->close();
}

void GameManager::update() {
    holdIntroForAdvert();
    updateCustomRun(*this);
    sky::Input& in = sky::engine().input();
    // Panels and adverts take the back action before this (they close); in play it pauses, as the
    // pause key does. Looking away from the game (the window losing its focus, minimised, the phone
    // switching apps) pauses a run the same way, unless an advert or another panel is up already.
    const bool back = in.backPressed();
    const bool pauseKey = sky::bindings(sky::engine()).pressed(in, sky::Action::Pause);
    const bool lookedAway = in.focusLost() && !isGameOver && !levelCompleteStarted && !ads::fullScreenAdShown();
    if (!back && !pauseKey && !lookedAway) return;
    // On a test drive the back action goes back to the editor.
    if (back && customRun() && leavesOnBack()) {
        in.takeBack();
        leaveCustomRun();
        return;
    }
    // The pause key again on the pause panel (nothing over it) resumes, as its back button does.
    if (pauseKey && !back && pausePanel.alive() && pausePanel->activeInHierarchy() && !ads::fullScreenAdShown()) {
        const auto& shown = sky::ModalPanel::shown();
        if (!shown.empty() && shown.back().alive() && &shown.back()->object() == pausePanel.get()) shown.back()->pressBack();
        return;
    }
    if (!canvas.alive() || !canvas->activeInHierarchy() || !pausePanel.alive() || pausePanel->activeSelf()) return;
    if (sky::ModalPanel::anyShown()) return;
    if (back) in.takeBack();
    if (lookedAway) sky::logInfo("The game lost the focus: paused");
    else playButtonClickSound();
    onPauseButtonClick();
}

// The first level's intro waits while a full-screen advert covers it (the loading screen's interstitial
// may still be up when the level starts): its tweens hold where they are until the advert is closed.
void GameManager::holdIntroForAdvert() {
    const bool covered = ads::fullScreenAdShown() && objectsBeforeHeliShow.alive() && objectsBeforeHeliShow->activeSelf();
    if (covered == introHeldByAd_) return;
    introHeldByAd_ = covered;
    if (!objectsBeforeHeliShow.alive()) return;
    std::vector<sky::TweenComponent*> tweens;
    objectsBeforeHeliShow->getComponentsInChildren(tweens, true);
    for (auto* tween : tweens) tween->setPaused(covered);
    if (covered) sky::logInfo("The intro waits for the advert to close");
}

// The title shows at the start of each run and fades; it never draws over a panel.
void GameManager::showLevelTitle() {
    // The text and its FadingLabel must sit on the same object. A label without one is not an
    // error: nothing here starts a fade, and the title stays as it is.
    if (auto* label = levelNumberText.get())
        if (auto* fade = label->object().getComponent<FadingLabel>()) fade->showAgain();
}

void GameManager::onSavingCustomInputs() {
    if (auto* panel = customizeComponent()) panel->save(carController());
}

void GameManager::changeControls() {
    if (auto* panel = customizeComponent()) panel->applyAngle(carController());
}

namespace {

// The panel's own component, with a line for a panel object that lacks it.
template <class P>
P* panelComponent(const ObjectRef& panel, const char* field, const char* className) {
    // An unset panel returns null without a message, while a panel object lacking its component is
    // logged on each call. Callers must test the result either way.
    auto* object = panel.get();
    if (!object) return nullptr;
    if (auto* component = object->getComponent<P>()) return component;
    // The field text is the name registered in reflect(), so the message leads straight to the
    // entry to correct in the scene.
    sky::logError(std::string("GameManager: ") + field + " \"" + object->name() + "\" has no " + className +
                  " component; add one to the panel object in the scene");
    return nullptr;
}

}  // namespace

PausePanel* GameManager::pauseComponent() const {
    return panelComponent<PausePanel>(pausePanel, "pausePanel", "PausePanel");
}

LevelCompletePanel* GameManager::levelCompleteComponent() const {
    return panelComponent<LevelCompletePanel>(levelCompletePanel, "levelCompletePanel", "LevelCompletePanel");
}

LevelFailedPanel* GameManager::levelFailedComponent() const {
    return panelComponent<LevelFailedPanel>(levelFailedPanel, "levelFailedPanel", "LevelFailedPanel");
}

RateUsPanel* GameManager::rateUsComponent() const {
    return panelComponent<RateUsPanel>(rateUsPanel, "rateUsPanel", "RateUsPanel");
}

// The layouts are not a panel, but their component is found the same way, on the rigControls
// object, with the same null result and message.
DrivingLayout* GameManager::drivingLayoutComponent() const {
    return panelComponent<DrivingLayout>(rigControls, "rigControls", "DrivingLayout");
}

CustomizePanel* GameManager::customizeComponent() const {
    return panelComponent<CustomizePanel>(customizePanel, "customizePanel", "CustomizePanel");
}

RunSequences* GameManager::sequences() const {
    if (auto* s = object().getComponent<RunSequences>()) return s;
    sky::logError("GameManager on \"" + object().name() + "\" has no RunSequences component; add one to the "
                  "controller's object in the scene");
    return nullptr;
}

void GameManager::reflect(sky::ClassBuilder<GameManager>& b) {
    SKY_REFLECT_FIELDS(b, GAME_MANAGER_FIELDS);
    b.op("checkAllSettingsPreferenceAtStart", &GameManager::checkAllSettingsPreferenceAtStart);
    b.op("setPreferences", &GameManager::setPreferences);
    b.op("ifConditionsOnStart", &GameManager::ifConditionsOnStart);
    b.op("checkDrivingModePreference", &GameManager::checkDrivingModePreference);
    b.op("randomMaterialToStart", &GameManager::randomMaterialToStart);
    b.op("randomSkyBox", &GameManager::randomSkyBox);
    b.op("playCarSound", &GameManager::playCarSound);
    b.op("stopCarSound", &GameManager::stopCarSound);
    b.op("heliFunctionAtLevel1Start", &GameManager::heliFunctionAtLevel1Start);
    b.op("functionToCallAfterHeliShow", &GameManager::functionToCallAfterHeliShow);
    b.op("setSoundPreference", &GameManager::setSoundPreference);
    b.op("setMusicPreference", &GameManager::setMusicPreference);
    b.op("setControlPreference", &GameManager::setControlPreference);
    b.op("setSteeringPositionPreference", &GameManager::setSteeringPositionPreference);
    b.op("onSettingsButtonClick", &GameManager::onSettingsButtonClick);
    b.op("onSettingsBackButtonClick", &GameManager::onSettingsBackButtonClick);
    b.op("onCustomizeClick", &GameManager::onCustomizeClick);
    b.op("onSavingCustomInputs", &GameManager::onSavingCustomInputs);
    b.op("changeControls", &GameManager::changeControls);
    b.op("closeCustomizePanel", &GameManager::closeCustomizePanel);
    b.op("endRun", &GameManager::endRun);
    b.op("coinPickup", &GameManager::coinPickup);
    b.op("doublecoinPickup", &GameManager::doublecoinPickup);
    b.op("trippleCoinPickup", &GameManager::trippleCoinPickup);
    b.op("levelCompleteFunction", &GameManager::levelCompleteFunction);
    b.op("levelComplete", &GameManager::levelComplete);
    b.op("GameOver", &GameManager::GameOver);
    b.op("levelFailed", &GameManager::levelFailed);
    b.op("onPauseButtonClick", &GameManager::onPauseButtonClick);
    b.op("onResumeButtonClick", &GameManager::onResumeButtonClick);
    b.op("restartButton", &GameManager::restartButton);
    b.op("onNextLevelClick", &GameManager::onNextLevelClick);
    b.op("sendMessageToMainScreen", &GameManager::sendMessageToMainScreen);
    b.op("showRatingPanel", &GameManager::showRatingPanel);
    b.op("rateUsAnimation", &GameManager::rateUsAnimation);
    b.op("resetAllStarsColor", &GameManager::resetAllStarsColor);
    b.op("onRateUsYesButtonClick", &GameManager::onRateUsYesButtonClick);
    b.op("onRateUsNoButtonClick", &GameManager::onRateUsNoButtonClick);
    b.op("doubleCoinsOnRewardedAd", &GameManager::doubleCoinsOnRewardedAd);
    b.op("randomCrossPromoAds", &GameManager::randomCrossPromoAds);
    b.op("randomCrossPromoAdsOnLevelFailed", &GameManager::randomCrossPromoAdsOnLevelFailed);
    b.op("randomCrossPromoAdsOnPause", &GameManager::randomCrossPromoAdsOnPause);
    b.op("changeAnimationToHappy", &GameManager::changeAnimationToHappy);
    b.op("ChangeAnimationToNormal", &GameManager::ChangeAnimationToNormal);
    b.op("playFountains", &GameManager::playFountains);
    b.op("StopFountains", &GameManager::StopFountains);
    b.op("playButtonClickSound", &GameManager::playButtonClickSound);
    b.op("linkOpener", &GameManager::linkOpener);
    b.op("showEntity", &GameManager::showEntity);
    b.op("hideEntity", &GameManager::hideEntity);
    b.op("playGlideAnimation", &GameManager::playGlideAnimation);
    b.op("rweindGlideAnimation", &GameManager::rweindGlideAnimation);
    b.op("checkPointReached", &GameManager::checkPointReached);
    b.op("checkPointCo", &GameManager::checkPointCo);
    b.op("resetPosition", &GameManager::resetPosition);
    b.op("resetPosCo", &GameManager::resetPosCo);
    b.op("resetPositionAfterVideoAd", &GameManager::resetPositionAfterVideoAd);
    b.op("carUnderWater", &GameManager::carUnderWater);
    b.op("carOutOfWater", &GameManager::carOutOfWater);
    b.op("freezeCar", &GameManager::freezeCar);
}

}  // namespace game
