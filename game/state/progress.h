// The progress rule: after a completed level, the chosen mode's counter advances by exactly one step,
// and only when the level played is at least that counter (a first completion of the newest open level).
// A stored value already at the int limit stays there.
// Reads and writes the running engine's preference store; call on the main thread.
#pragma once

#include <string_view>

namespace game {

enum class ProgressResult {
    Advanced,        // "LevelsCompleted" and the mode's counter each grew by 1 (or stayed at the int limit)
    AlreadyCounted,  // the level lies behind the counter: logged, nothing stored
    NoCounter,       // a mode without a counter: nothing happens
};

inline constexpr std::string_view kDayNoIncrement = "Day Level Completed Without Any Increment";
inline constexpr std::string_view kAutumnNoIncrement = "Autumn Level Completed Without Any Increment";

ProgressResult recordLevelProgress();

}  // namespace game
