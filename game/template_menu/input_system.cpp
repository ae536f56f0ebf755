/*
 * Hands the INPUT_SYSTEM_FIELDS list to the class builder, which exposes controllType to
 * reflection.
 */
#include "game/template_menu/input_system.h"

#include "engine/io/field_types.h"
#include "engine/io/registry.h"

namespace game {

void InputSystem::reflect(sky::ClassBuilder<InputSystem>& b) {
    SKY_REFLECT_FIELDS(b, INPUT_SYSTEM_FIELDS);
}

}  // namespace game
