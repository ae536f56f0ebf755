// Small helpers shared by the template menu scripts (level list, loader, utility, main menu, pause menu):
// show or hide an object through a handle, find a scene of the build list by name (logging one line that
// says what to fix when it is missing), and find the active scene's audio listener. Every helper accepts
// an unset or dead handle and then does nothing. Main thread only.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "game/common/scene_helpers.h"

namespace sky {
class AudioListener;
}  // namespace sky

namespace game::templ {

// Showing, hiding and labels work as in the game's own menu scripts.
using game::setLabel;
using game::setShown;
void toggle(sky::SceneObject* object);

// Build index of the scene named `name`, or -1 after one log line naming `who` (the field or operation
// that asked), so the caller can stay put.
int sceneIndex(std::string_view name, std::string_view who);
// The active scene's name ("" when there is none).
std::string activeSceneName();

// The first audio listener of the active scene, or nullptr.
sky::AudioListener* sceneListener();

}  // namespace game::templ
