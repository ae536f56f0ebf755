// GhostSwitch: the ghost on/off switch of a settings panel outside a level run (the main menu's): two
// buttons on one spot, the one for the stored "GhostsOff" shown. It refreshes them whenever its object is
// shown. Inside a run RunRecords does the same and also shows or hides the ghost. The scene fills both
// indicators; the switch owns nothing. Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/io/fields.h"

namespace sky {
template <class T> class ClassBuilder;
}  // namespace sky

namespace game {

class GhostSwitch : public sky::Component {
public:
    #define GHOST_SWITCH_FIELDS(F)                                               \
        F(sky::Ref<sky::SceneObject>, ghostOn) /* shown while ghosts are on */   \
        F(sky::Ref<sky::SceneObject>, ghostOff) /* ... and while they are off */
    SKY_FIELDS(GHOST_SWITCH_FIELDS)

    // 1 hides ghosts, 0 shows them (stored under "GhostsOff"), then refreshes the buttons.
    void setGhostPreference(int off);
    void refresh();

    void onEnable() override;
    static void reflect(sky::ClassBuilder<GhostSwitch>& b);
};

}  // namespace game
