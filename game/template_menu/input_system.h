// InputSystem: the template vehicle kit's input component, reduced to what the template pause menu needs:
// which kind of controls the player drives with. It lives on the pause menu's own object; the scene sets
// `controllType`. Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/io/fields.h"

namespace sky {
template <class T> class ClassBuilder;
}

namespace game {

class InputSystem : public sky::Component {
public:
    enum ControlType { Keyboard = 0, Mobile = 1 };

    #define INPUT_SYSTEM_FIELDS(F)             \
        F(ControlType, controllType, Keyboard)
    SKY_FIELDS(INPUT_SYSTEM_FIELDS)

    static void reflect(sky::ClassBuilder<InputSystem>& b);
};

}  // namespace game
