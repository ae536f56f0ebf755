// CameraSwitch: the level's camera key. On the rig camera's object beside its VehicleCamera: the camera
// key (C by default, or its gamepad button; engine/core/input_bindings.h) and the HUD's camera button
// (`next`) go on to the next view, follow -> far follow -> hood -> track-side -> follow, and store it as
// "CameraView" (docs/store.md), so the next level starts in the same view. The key does nothing while a
// panel or the pause is up. Main thread only.
#pragma once

#include "engine/core/component.h"

namespace sky {
template <class T> class ClassBuilder;
}

namespace game {

class CameraSwitch : public sky::Component {
public:
    void next();
    void update() override;
    static void reflect(sky::ClassBuilder<CameraSwitch>& b);
};

// The view's name in the log and on screen ("Follow", "Far follow", "Hood", "Track-side").
const char* cameraViewName(int view);

}  // namespace game
