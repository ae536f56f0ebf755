// The gameplay scene playing a custom track (game/track/custom_track.h): the level built from the active
// track instead of the built-in level, its finish and moving parts at the build's own markers, the car
// put on a checkpoint or handed to the autopilot as the run's plan says, and the way out of the run.
// Every function is a no-op returning false while no track is active, so the built-in levels play as
// they always have.
#pragma once

#include <string>

#include "game/gameplay/medals.h"

namespace game {

class GameManager;

// A custom track is active for this run of the gameplay scene.
bool customRun();
// The title the level label shows: the track's title, or the catalogue's "Level 4: Twin Turns".
std::string runTitle(int level);
// Starts reading the custom track's template on a worker.
bool prefetchCustomLevel();
// Copies the custom track's level at the level spawn marker into gm.levelClone.
bool spawnCustomLevel(GameManager& gm);
// Moves the finish and the moving parts to the custom track's markers.
bool placeCustomMarkers(GameManager& gm);
// After the car is spawned: puts it on the plan's checkpoint (and the checkpoint saver with it).
void startCustomRun(GameManager& gm);
// Every frame: a proving run's progress in the level title ("Proving with the autopilot [####------] 40%").
void updateCustomRun(GameManager& gm);
// The car was lost (a death plane, the water): a proving run ends there, back to the editor. True when
// the run was left.
bool customRunFailed();
// Escape leaves the run (a test drive from the editor) instead of pausing it.
bool leavesOnBack();
// The run starts at the start (not on a checkpoint): only such a run can prove a track.
bool customRunFromStart();
// The par times of the run: the catalogue's for a built-in level, those of the author time for a custom
// track (none while it is unproven).
ParTimes runParTimes(int level);
// A clean or unclean finish of a custom track, for the editor (a test drive finished from the start
// proves the track).
void customRunFinished(double seconds, bool clean);
// Leaves the run for the plan's scene (the editor after a test drive, else the menu).
bool leaveCustomRun();

}  // namespace game
