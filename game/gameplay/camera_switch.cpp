/*
 * Moves the stored camera view number round a ring; the preference store holds the view and the
 * component keeps no copy. The key path in update checks for panels and the menu before it calls
 * next, while the registered operation reaches next without those checks.
 */
#include "game/gameplay/camera_switch.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/input_bindings.h"
#include "engine/core/log.h"
#include "engine/io/registry.h"
#include "engine/store/pref_store.h"
#include "engine/ui/modal_panel.h"
#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/vehicle_camera.h"
#include "game/common/scene_helpers.h"
#include "game/common/setting_switch.h"
#include "game/gameplay/game_manager.h"
#include "game/state/keys.h"

namespace game {

const char* cameraViewName(int view) {
    static constexpr const char* kNames[sky::VehicleCamera::kViews] = {"Follow", "Far follow", "Hood", "Track-side"};
    return view >= 0 && view < sky::VehicleCamera::kViews ? kNames[view] : "Follow";
}

void CameraSwitch::next() {
    int view = prefs().getInt(keys::CameraView);
    // Views 0, 1 and 2 go to the following number, 3 wraps to 0, and a stored value out of range,
    // such as -1, also restarts at 0.
    view = view >= 0 && view < sky::VehicleCamera::kViews - 1 ? view + 1 : 0;
    chooseSetting(keys::CameraView, view);
    sky::logInfo(std::string("Camera: ") + cameraViewName(view));
}

void CameraSwitch::update() {
    sky::Engine& e = sky::engine();
    if (!sky::bindings(e).pressed(e.input(), sky::Action::Camera)) return;
    if (sky::ModalPanel::anyShown()) return;
    if (GameManager* gm = GameManager::instance.get(); gm && gm->menuUp()) return;
    next();
}

void CameraSwitch::reflect(sky::ClassBuilder<CameraSwitch>& b) { b.op("next", &CameraSwitch::next); }

}  // namespace game
