// The objects the game keeps for the whole run — the ad placement service — made once by the app
// before the first scene, whatever scene the run starts in (menu, gameplay, a scenario's `scene`,
// --scene). No scene carries them, so none piles up across loads. Their settings are the scene-format
// file assets/settings/run.json (written by tools/scenes/build_scenes.py). Call after the engine
// modules are installed (the ad networks) and before the first scene loads.
#pragma once

#include <string>

namespace sky {

class Engine;

inline constexpr const char* kRunObjectsFile = "settings/run.json";
// Added as well when the preference store could not be opened: a note that progress will not be saved.
inline constexpr const char* kStoreNoticeFile = "settings/store_notice.json";

// False with `error` set when the file is bad. An assets folder without the file (a test's own assets)
// gets no run-wide objects and one log line.
bool createRunWideObjects(Engine& engine, std::string& error);

}  // namespace sky
