#include "game/gameplay/custom_run_buttons.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/io/registry.h"
#include "game/gameplay/custom_run.h"

namespace game {

void EditorReturnButton::start() { object().setActive(leavesOnBack()); }

void EditorReturnButton::backToEditor() {
    if (!leavesOnBack()) return;
    sky::logInfo("Back to the editor");
    leaveCustomRun();
}

void EditorReturnButton::reflect(sky::ClassBuilder<EditorReturnButton>& b) {
    b.op("backToEditor", &EditorReturnButton::backToEditor);
}

void BuiltInLevelsOnly::onEnable() {
    if (customRun()) object().setActive(false);
}

void BuiltInLevelsOnly::reflect(sky::ClassBuilder<BuiltInLevelsOnly>&) {}

}  // namespace game
