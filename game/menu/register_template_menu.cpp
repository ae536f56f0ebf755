#include "game/menu/register_menu.h"

namespace game {

void registerTemplateMenuComponents() {}

}  // namespace game
