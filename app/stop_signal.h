// A quit asked for from outside: SIGTERM, SIGINT or SIGHUP (a terminal's Ctrl+C, the terminal closed, a
// service manager, the phone's shell). The first one only sets a flag that the frame loop reads, so the run ends after its frame and
// closes the store like any quit; a second one ends the process at once. Install once, on the main
// thread, first thing in main (a signal before then would take its default action: the process dies
// without closing the store); installing again is harmless. The three are unblocked too, so a launcher
// that started the game with them blocked cannot leave it deaf to a quit. SDL must be told to leave
// them alone (SDL_HINT_NO_SIGNAL_HANDLERS) before it starts.
#pragma once

namespace sky {

void installStopSignals();
bool stopRequested();   // a signal arrived since installStopSignals
int stopSignalNumber();  // which one (0 for none)
const char* stopSignalName();  // "SIGTERM", "SIGINT", "SIGHUP" ("" for none)

}  // namespace sky
