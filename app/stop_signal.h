// A quit asked for from outside: SIGTERM or SIGINT (a terminal's Ctrl+C, a service manager, the phone's
// shell). The first one only sets a flag that the frame loop reads, so the run ends after its frame and
// closes the store like any quit; a second one ends the process at once. Install once, on the main
// thread; SDL must be told to leave both signals alone (SDL_HINT_NO_SIGNAL_HANDLERS) before it starts.
#pragma once

namespace sky {

void installStopSignals();
bool stopRequested();   // a signal arrived since installStopSignals
int stopSignalNumber();  // which one (0 for none)

}  // namespace sky
