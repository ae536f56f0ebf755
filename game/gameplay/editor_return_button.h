// The HUD's "Editor" button: shown only on a test drive or a proving run started from the track editor,
// where it leaves the run for the editor as Escape does (a player with only a mouse or a finger has no
// Escape key). Hidden in every other run, so the built-in levels' HUD is unchanged. Main thread only.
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

}  // namespace game
