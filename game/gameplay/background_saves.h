// Files saved off the main thread, so the finish of a run never waits for a disk: a save makes its file's
// bytes and writes them on a worker (sky::startJob), one save after another in the order asked, and says
// in one line how it went. The lines are logged on the main thread, by logFinishedSaves (the run records
// call it every frame) or finishSaves. Where the build has no threads the save runs at once, inline.
// Main thread only; the save itself must touch nothing but its own data and the file system.
#pragma once

#include <functional>
#include <string>

namespace game {

struct SaveOutcome {
    bool saved = false;  // the line is logged as information when saved, as a warning when not
    std::string line;
};

void saveInBackground(std::function<SaveOutcome()> save);
// Logs the saves that have finished, in the order they were asked for; nothing to do when none is pending.
void logFinishedSaves();
// Waits for every save asked for, then logs them: before reading a file that may still be being saved.
void finishSaves();
// Saves asked for whose line has not been logged yet.
size_t pendingSaves();

}  // namespace game
