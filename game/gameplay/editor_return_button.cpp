/*
 * The same leavesOnBack() test decides whether the button's object stays active at start and
 * whether a click leaves the run.
 */
#include "game/gameplay/editor_return_button.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/io/registry.h"
#include "game/gameplay/custom_run.h"

namespace game {

void EditorReturnButton::start() { object().setActive(leavesOnBack()); }

void EditorReturnButton::backToEditor() {
    // Tested afresh on each call, since start() sets the button's visibility only once.
    if (!leavesOnBack()) return;
    sky::logInfo("Back to the editor");
    leaveCustomRun();
}

void EditorReturnButton::reflect(sky::ClassBuilder<EditorReturnButton>& b) {
    b.op("backToEditor", &EditorReturnButton::backToEditor);
}

}  // namespace game
