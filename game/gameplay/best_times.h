// Best run times per level and mode, kept in the preference store under "BestTimeMode<m>Level<l>"
// (float seconds, whole hundredths). A stored value of zero or below, or one that is not a number,
// means no best time. Main thread only (it reads and writes the engine's store).
#pragma once

#include <string>

namespace game {

// The best time in seconds, or 0 when there is none.
float bestTime(int mode, int level);
// Stores `seconds` when it beats the best time (strictly faster in hundredths) or there is none yet.
// Returns whether it was stored.
bool recordBestTime(int mode, int level, double seconds);
// The same for a player's track, by its id, under "BestTimeTrack<id>" (one best time in every mode).
float trackBestTime(const std::string& id);
bool recordTrackBestTime(const std::string& id, double seconds);

}  // namespace game
