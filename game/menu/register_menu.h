// Registration of the menu scene's components and of the template menu scripts with the reflection
// registry. Called once at start-up by the app (idempotent).
#pragma once

namespace game {

void registerMenuComponents();          // main menu, hub, mode/level selection, loading screen
void registerTemplateMenuComponents();  // the template menu scripts of the small template scenes

}  // namespace game
