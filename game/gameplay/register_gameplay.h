// Registers every script component of the gameplay scene (and the stored-state components it uses)
// with the reflection registry, with all fields and operations, so scene files and bindings can name
// them. Idempotent; call once at start-up before loading a scene.
#pragma once

namespace game {

void registerGameplayComponents();

}  // namespace game
