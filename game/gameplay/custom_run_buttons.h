// Buttons that differ on a custom track's run (custom_run.h). Main thread only.
//   EditorReturnButton  the HUD's "Editor" button: shown only on a test drive or a proving run started
//                       from the track editor, where it leaves the run for the editor as Escape does (a
//                       player with only a mouse or a finger has no Escape key); hidden in every other run,
//                       so the built-in levels' HUD is unchanged.
//   BuiltInLevelsOnly   hides its object on a custom track's run: the level-complete panel's "Double it!"
//                       (a custom track pays no coins, so there is nothing to double).
#pragma once

#include "engine/core/component.h"

namespace sky {
template <class T> class ClassBuilder;
}

namespace game {

class EditorReturnButton : public sky::Component {
public:
    void start() override;
    // Bound to the button's click: back to the editor.
    void backToEditor();
    static void reflect(sky::ClassBuilder<EditorReturnButton>& b);
};

class BuiltInLevelsOnly : public sky::Component {
public:
    void onEnable() override;
    static void reflect(sky::ClassBuilder<BuiltInLevelsOnly>& b);
};

}  // namespace game
