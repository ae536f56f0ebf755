// Every module and component registration the gameplay scripts stand on, as the game installs them
// (physics, vehicles, audio on OpenAL's null device, interface, tweens, animation, paths, render
// components, the common and gameplay components), for tests and benchmarks that load game scenes.
#pragma once

#include "engine/anim/animator.h"
#include "engine/audio/audio_module.h"
#include "engine/core/engine.h"
#include "engine/path/path_follower.h"
#include "engine/physics/physics_module.h"
#include "engine/render/render_components.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui_register.h"
#include "engine/vehicle/vehicle_module.h"
#include "game/common/setting_switch.h"
#include "game/gameplay/register_gameplay.h"

namespace skytest {

inline void installGameModules(sky::Engine& eng) {
    sky::installPhysics(eng);
    sky::installVehicle(eng);
    sky::AudioOptions audio;
    audio.backend = sky::AudioOptions::Backend::Null;
    sky::installAudio(eng, audio);
    sky::registerAudioComponents();
    sky::registerUiComponents();
    sky::registerTweenComponents();
    sky::registerAnimComponents();
    sky::registerPathComponents();
    sky::registerRenderComponents();
    sky::registerVehicleComponents();
    game::registerCommonComponents();
    game::registerGameplayComponents();
}

}  // namespace skytest
