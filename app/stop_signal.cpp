#include "app/stop_signal.h"

#include <csignal>

namespace sky {

namespace {

volatile std::sig_atomic_t g_signal = 0;

extern "C" void onStopSignal(int sig) {
    if (g_signal != 0) {
        // Asked twice: the run did not end soon enough for whoever is waiting. End now, by that signal.
        std::signal(sig, SIG_DFL);
        std::raise(sig);
        return;
    }
    g_signal = sig;
}

}  // namespace

void installStopSignals() {
    struct sigaction sa {};
    sa.sa_handler = onStopSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
}

bool stopRequested() { return g_signal != 0; }

int stopSignalNumber() { return g_signal; }

}  // namespace sky
