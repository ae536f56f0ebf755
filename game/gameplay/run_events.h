// The moments of a level run that the level controller reports to the run's records (clock, best
// time, ghost): one call each, doing nothing when the scene has no live RunRecords. Main thread only.
#pragma once

#include <string>

#include "game/gameplay/run_clock.h"

namespace game::run {

void controlGiven();
void hold(RunHold reason);
void release(RunHold reason);
void finished();
void restarted();
void checkpointSaved();
void putAtCheckpoint();
void developerSwitchUsed(const std::string& what);

}  // namespace game::run
