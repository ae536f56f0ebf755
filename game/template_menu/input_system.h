// InputSystem: the template vehicle kit's input component, reduced to what the template pause menu needs:
// which kind of controls the player drives with. It lives on the pause menu's own object; the scene sets
// `controllType`. Main thread only.
#pragma once

#include "engine/core/component.h"

namespace sky {
template <class T> class ClassBuilder;
}

namespace game {

class InputSystem : public sky::Component {
public:
    enum ControlType { Keyboard = 0, Mobile = 1 };

    ControlType controllType = Keyboard;

    static void reflect(sky::ClassBuilder<InputSystem>& b);
};

}  // namespace game
