// NOSCameraEffect: the nitro effect. The car's controller calls it on every physics step (NitroHook):
// while nitro burns the follow camera's minimum field of view becomes `targetDistance`, the flame plays
// and a one-shot sound plays once per burst; afterwards the view goes back to 50 and flame and sound
// stop. It finds the camera ("RigCamera") at creation and the car ("Player") at the end of its first
// frame, and is inert until then. NOSInitial hands it the flame's particle system. Main thread only.
#pragma once

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "engine/vehicle/nitro_hook.h"

namespace sky {
template <class T> class ClassBuilder;
class AudioSource;
class CarController;
class ParticleSystem;
class VehicleCamera;
}  // namespace sky

namespace game {

class NOSCameraEffect : public sky::Component, public sky::NitroHook {
public:
    static constexpr float kNormalFieldOfView = 50.0f;

    sky::Ref<sky::VehicleCamera> carCamera;       // set by code
    sky::Ref<sky::CarController> rig;             // set by code
    sky::Ref<sky::ParticleSystem> nosParticles;   // set by NOSInitial
    float currentDistance = 0.0f;
    float targetDistance = 0.0f;                  // field of view while nitro burns, degrees
    float targetDistanceTop = 0.0f;
    bool activeNOS = false;                       // set by code: ready one frame after creation
    bool deactiveNOS = false;                     // set by code: nitro burned at least once
    bool playNOSAudio = true;                     // set by code: the next burst may play the sound
    sky::Ref<sky::AudioSource> nosSound;
    sky::AudioClipRef nosSoundEffect;

    void awake() override;
    sky::Routine FindPlayer();
    void ActivatedTPSNOS();
    void DeactivatedTPSNOS();

    void nitroActivated() override { ActivatedTPSNOS(); }
    void nitroDeactivated() override { DeactivatedTPSNOS(); }

    static void reflect(sky::ClassBuilder<NOSCameraEffect>& b);

private:
    bool inMenuScene() const;
};

// On the nitro flame: each activation hands its particle system to the effect tagged "NOSEffect".
class NOSInitial : public sky::Component {
public:
    void onEnable() override;
    static void reflect(sky::ClassBuilder<NOSInitial>& b);
};

}  // namespace game
