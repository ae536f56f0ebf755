// Registration of the menu scene's components with the reflection registry. Called once at start-up by
// the app (idempotent).
#pragma once

namespace game {

void registerMenuComponents();  // main menu, hub, mode/level selection, loading screen

}  // namespace game
