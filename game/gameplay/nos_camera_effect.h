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
#include "engine/io/fields.h"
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

    #define NOSCAMERA_EFFECT_FIELDS(F)                                                   \
        F(sky::Ref<sky::VehicleCamera>, carCamera) /* set by code */                     \
        F(sky::Ref<sky::CarController>, rig) /* set by code */                           \
        F(sky::Ref<sky::ParticleSystem>, nosParticles) /* set by NOSInitial */           \
        F(float, currentDistance, 0.0f)                                                  \
        F(float, targetDistance, 0.0f) /* field of view while nitro burns, degrees */    \
        F(float, targetDistanceTop, 0.0f)                                                \
        F(bool, activeNOS, false) /* set by code: ready one frame after creation */      \
        F(bool, deactiveNOS, false) /* set by code: nitro burned at least once */        \
        F(bool, playNOSAudio, true) /* set by code: the next burst may play the sound */ \
        F(sky::Ref<sky::AudioSource>, nosSound)                                          \
        F(sky::AudioClipRef, nosSoundEffect)
    SKY_FIELDS(NOSCAMERA_EFFECT_FIELDS)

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
