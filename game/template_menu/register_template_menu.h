// Registration of the template menu scripts (the small template scenes' level list, loader, utility,
// main menu, menu camera, pause menu) with the reflection registry. Called once at start-up by the app
// (idempotent).
#pragma once

namespace game {

void registerTemplateMenuComponents();

}  // namespace game
