#include "game/garage/register_garage.h"

namespace game {

void registerGarageComponents() {}

}  // namespace game
