// DrivingLayout: the four on-screen driving layouts (arrows or wheel, on the left or the right; on
// /Canvas/RigControls, which holds them). It shows the one the stored "Control" and "SteeringPosition"
// choose and binds its controls to the canvas's TouchControls, slot by slot. GameManager's
// checkDrivingModePreference forwards here at each start. Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/io/fields.h"
#include "game/common/scene_helpers.h"

namespace sky {
template <class T> class ClassBuilder;
}

namespace game {

class DrivingLayout : public sky::Component {
public:
    #define DRIVING_LAYOUT_FIELDS(F)                                                                           \
        F(ObjectRef, arrowsLeft)                                                                               \
        F(ObjectRef, arrowsRight)                                                                              \
        F(ObjectRef, steeringLeft)                                                                             \
        F(ObjectRef, steeringRight)                                                                            \
        F(ObjectList, arrowsLeftItems) /* 6, in slot order: gas, brake, right, left, handbrake, gradual gas */ \
        F(ObjectList, arrowsRightItems)                                                                        \
        F(ObjectList, steeringLeftItems) /* 5, in slot order: gas, brake, wheel, handbrake, gradual gas */     \
        F(ObjectList, steeringRightItems)
    SKY_FIELDS(DRIVING_LAYOUT_FIELDS)

    // Hides the four and shows the stored one, its controls bound to the TouchControls on `canvas`; a
    // stored value other than 0 or 1 shows none (logged).
    void apply(const ObjectRef& canvas);

    static void reflect(sky::ClassBuilder<DrivingLayout>& b);
};

}  // namespace game
