/*
 * Switches the follow camera, flame and sound between nitro and normal driving. awake() finds the
 * camera at once and queues a routine that finds the car at the end of the frame and then sets
 * activeNOS, without which activation does nothing. Activation in turn sets deactiveNOS, without
 * which deactivation does nothing. playNOSAudio passes back and forth between the two calls, so
 * repeated calls within one burst start the sound once.
 */
#include "game/gameplay/nos_camera_effect.h"

#include "engine/anim/particle_system.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/io/registry.h"
#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/vehicle_camera.h"
#include "game/gameplay/car_collision_controller.h"
#include "game/common/scene_helpers.h"

namespace game {

namespace {

constexpr const char* kRigCameraTag = "RigCamera";
constexpr const char* kNosEffectTag = "NOSEffect";

// The scene this component lives in (the one being started), else the active one.
sky::Scene* sceneOf(const sky::Component& c) {
    if (c.hasOwner() && c.object().scene()) return c.object().scene();
    return sky::engine().scenes().active();
}

}  // namespace

// Build index 0 counts as the menu, and so does having no scene at all, so callers may dereference
// sceneOf() once this has returned false.
bool NOSCameraEffect::inMenuScene() const {
    sky::Scene* scene = sceneOf(*this);
    return !scene || scene->buildIndex() == 0;
}

void NOSCameraEffect::awake() {
    activeNOS = false;
    if (!inMenuScene()) {
        sky::SceneObject* rigObject = sceneOf(*this)->findWithTag(kRigCameraTag);
        if (auto* cam = rigObject ? findOn<sky::VehicleCamera>(*rigObject) : nullptr) {
            carCamera = cam;
            sky::logInfo("<b>Got The Camera </b>");
        } else {
            sky::logError("NOSCameraEffect: no VehicleCamera on an object tagged \"RigCamera\"; the nitro view "
                          "change needs one in this scene");
        }
    }
    if (!startRoutine("FindPlayer")) startRoutine(FindPlayer());  // by name once registered
}

sky::Routine NOSCameraEffect::FindPlayer() {
    co_await sky::EndOfFrame{};
    if (!inMenuScene()) {
        sky::SceneObject* player = sceneOf(*this)->findWithTag(tags::Player);
        rig = player ? findOn<sky::CarController>(*player) : nullptr;
        sky::logInfo("<b>Got The Player </b>");
    }
    // Set in the menu scene too, and also when no car was found, so activation waits for the end
    // of the frame and does not depend on rig.
    activeNOS = true;
}

void NOSCameraEffect::ActivatedTPSNOS() {
    if (!activeNOS) return;
    if (auto* cam = carCamera.get()) cam->tpsMinimumFOV = targetDistance;
    deactiveNOS = true;
    sky::logInfo("running");
    if (auto* flame = nosParticles.get()) flame->play();
    // The first call of a burst plays the sound and clears the flag; later physics steps skip it
    // until DeactivatedTPSNOS sets the flag again.
    if (playNOSAudio) {
        if (auto* sound = nosSound.get()) sound->playOneShot(nosSoundEffect);
    }
    playNOSAudio = false;
}

void NOSCameraEffect::DeactivatedTPSNOS() {
    // Before the first burst the camera keeps its own minimum. The flag is not cleared here, so
    // after that burst every further call writes the normal value again.
    if (!deactiveNOS) return;
    playNOSAudio = true;
    if (auto* cam = carCamera.get()) cam->tpsMinimumFOV = kNormalFieldOfView;
    if (auto* flame = nosParticles.get()) flame->stop();
    stopSound(nosSound);
}

void NOSCameraEffect::reflect(sky::ClassBuilder<NOSCameraEffect>& b) {
    SKY_REFLECT_FIELDS(b, NOSCAMERA_EFFECT_FIELDS);
    b.op("FindPlayer", &NOSCameraEffect::FindPlayer)
        .op("ActivatedTPSNOS", &NOSCameraEffect::ActivatedTPSNOS)
        .op("DeactivatedTPSNOS", &NOSCameraEffect::DeactivatedTPSNOS);
}

void NOSInitial::onEnable() {
    sky::Scene* scene = sceneOf(*this);
    sky::SceneObject* holder = scene ? scene->findWithTag(kNosEffectTag) : nullptr;
    auto* effect = holder ? holder->getComponent<NOSCameraEffect>() : nullptr;
    if (!effect) {
        sky::logError("NOSInitial: no NOSCameraEffect on an object tagged \"NOSEffect\"; the nitro flame is not "
                      "handed over");
        return;
    }
    effect->nosParticles = object().getComponent<sky::ParticleSystem>();
}

void NOSInitial::reflect(sky::ClassBuilder<NOSInitial>&) {}

}  // namespace game
