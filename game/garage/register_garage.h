// Registration of the garage's components (carousel, wallet, shop, colour appliers, rewarded-video
// button) with the reflection registry. Called once at start-up by the app (idempotent).
#pragma once

namespace game {

void registerGarageComponents();

}  // namespace game
