#include "game/menu/register_menu.h"

namespace game {

void registerMenuComponents() {}

}  // namespace game
