// The build list's names of the scenes the game switches between (assets/build.json; entry 0 is the
// menu scene). Code switches scenes by these names, never by a number, so the list can grow or be
// reordered without touching the scripts. Header-only.
#pragma once

#include <string_view>

namespace game::scenes {

inline constexpr std::string_view Menu = "menu";
inline constexpr std::string_view Gameplay = "gameplay";
inline constexpr std::string_view Editor = "editor";  // the track editor (Create)

}  // namespace game::scenes
