#include "app/stop_signal.h"

#include <signal.h>

#include <csignal>
#include <initializer_list>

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
    sigset_t ours;
    sigemptyset(&ours);
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        sigaction(sig, &sa, nullptr);
        sigaddset(&ours, sig);
    }
    // A launcher may have started us with them blocked; one that came in the meantime arrives now.
    sigprocmask(SIG_UNBLOCK, &ours, nullptr);
}

const char* stopSignalName() {
    switch (g_signal) {
        case SIGTERM: return "SIGTERM";
        case SIGINT: return "SIGINT";
        case SIGHUP: return "SIGHUP";
        default: return g_signal ? "a signal" : "";
    }
}

bool stopRequested() { return g_signal != 0; }

int stopSignalNumber() { return g_signal; }

}  // namespace sky
