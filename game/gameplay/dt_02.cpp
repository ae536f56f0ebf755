/*
 * Sets the object's clip player to loop and starts two clips by name when the component starts;
 * without a clip player it logs and stops.
 */
#include "game/gameplay/dt_02.h"

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/io/registry.h"

namespace game {

void DT_02::start() {
    auto* clips = object().getComponent<sky::ClipPlayer>();
    if (!clips) {
        sky::logError("DT_02: add it to an object with a ClipPlayer");
        return;
    }
    clips->wrapMode = sky::WrapMode::Loop;
    clips->play("stake1a");
    clips->play("stake1b");
}

void DT_02::reflect(sky::ClassBuilder<DT_02>&) {}

}  // namespace game
