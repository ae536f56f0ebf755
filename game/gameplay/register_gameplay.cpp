/*
 * Binds each gameplay component class to a string name in the shared reflection registry, which is
 * how scene files reach the classes. It is one flat list without conditions, and a component type
 * has to be added here before a scene can name it.
 */
#include "game/gameplay/custom_run_buttons.h"
#include "game/gameplay/register_gameplay.h"

#include "engine/io/registry.h"
#include "game/gameplay/animation_player.h"
#include "game/gameplay/car_recovery.h"
#include "game/gameplay/car_animation_player.h"
#include "game/gameplay/car_collision_controller.h"
#include "game/gameplay/car_rigid_body.h"
#include "game/gameplay/customize_panel.h"
#include "game/gameplay/different_camera_far.h"
#include "game/gameplay/driving_layout.h"
#include "game/gameplay/dt_02.h"
#include "game/gameplay/fading_label.h"
#include "game/gameplay/game_manager.h"
#include "game/gameplay/mode_look.h"
#include "game/gameplay/level_complete_panel.h"
#include "game/gameplay/level_failed_panel.h"
#include "game/gameplay/level_record_badge.h"
#include "game/gameplay/nos_camera_effect.h"
#include "game/gameplay/object_destroyer.h"
#include "game/gameplay/parallax.h"
#include "game/gameplay/pause_panel.h"
#include "game/gameplay/rate_us_panel.h"
#include "game/gameplay/music_player.h"
#include "game/gameplay/nitro_gauge.h"
#include "game/gameplay/rotator.h"
#include "game/gameplay/run_records.h"
#include "game/gameplay/run_sequences.h"
#include "game/gameplay/run_coins_label.h"
#include "game/gameplay/timer.h"
#include "game/gameplay/camera_switch.h"
#include "game/gameplay/gamepad_rumble.h"

namespace game {

void registerGameplayComponents() {
    auto& r = sky::Registry::get();
    // The string is the lookup key and is independent of the C++ name: renaming a class leaves
    // scene files valid as long as its string stays the same, while changing the string breaks the
    // files that use it.
    r.add<GameManager>("GameManager");
    r.add<RunSequences>("RunSequences");
    r.add<ModeLook>("ModeLook");
    r.add<CarRecovery>("CarRecovery");
    r.add<CameraSwitch>("CameraSwitch");
    r.add<GamepadRumble>("GamepadRumble");
    r.add<PausePanel>("PausePanel");
    r.add<LevelCompletePanel>("LevelCompletePanel");
    r.add<LevelFailedPanel>("LevelFailedPanel");
    r.add<RateUsPanel>("RateUsPanel");
    r.add<CustomizePanel>("CustomizePanel");
    r.add<DrivingLayout>("DrivingLayout");
    r.add<CarCollisionController>("CarCollisionController");
    r.add<animationPlayer>("animationPlayer");
    r.add<carAnimationPlayer>("carAnimationPlayer");
    r.add<carRigidBody>("carRigidBody");
    // Both types come from nos_camera_effect.h but are registered separately, because they sit on
    // different objects: the effect on the one tagged NOSEffect, NOSInitial on the flame.
    r.add<NOSCameraEffect>("NOSCameraEffect");
    r.add<NOSInitial>("NOSInitial");
    r.add<differentCameraFar>("differentCameraFar");
    r.add<objectDestroyer>("objectDestroyer");
    // No include above carries the name of this type or the next, so their declarations sit in a
    // header named after something else.
    r.add<EditorReturnButton>("EditorReturnButton");
    r.add<BuiltInLevelsOnly>("BuiltInLevelsOnly");
    r.add<Rotator>("Rotator");
    r.add<Parallax>("Parallax");
    r.add<Timer>("Timer");
    r.add<DT_02>("DT_02");
    r.add<RunCoinsLabel>("RunCoinsLabel");
    r.add<MusicPlayer>("MusicPlayer");
    // Besides its fields, this type publishes the operations setGhostPreference and
    // refreshGhostSwitch, which bindings can name.
    r.add<RunRecords>("RunRecords");
    r.add<FadingLabel>("FadingLabel");
    r.add<NitroGauge>("NitroGauge");
    r.add<LevelRecordBadge>("LevelRecordBadge");
}

}  // namespace game
