/*
 * Counts a run as a small state machine, Idle to Running to Finished, with hold reasons kept as
 * separate bits beside the state. Formatting goes through whole hundredths, so shown times round
 * alike.
 */
#include "game/gameplay/run_clock.h"

#include <cmath>
#include <cstdio>

namespace game {

void RunClock::reset() { *this = RunClock{}; }

void RunClock::start() {
    if (state_ == State::Idle) state_ = State::Running;
}

void RunClock::hold(RunHold reason) { holds_ |= static_cast<uint8_t>(reason); }
// Clears one bit only: with Pause and Settings both held (3), releasing Pause leaves 2 and the
// clock still waits.
void RunClock::release(RunHold reason) { holds_ &= static_cast<uint8_t>(~static_cast<uint8_t>(reason)); }

void RunClock::finish() {
    if (state_ == State::Running) state_ = State::Finished;
}

bool RunClock::step(double dt) {
    if (!counting()) return false;
    ++steps_;
    seconds_ += dt;
    return true;
}

int32_t RunClock::toCentiseconds(double seconds) {
    // Written as a negated comparison so that NaN also gives 0.
    if (!(seconds > 0.0)) return 0;
    // Nearest, not truncated: the fixed step (0.01 s as a float) and stored floats sit a hair below
    // their hundredth.
    return static_cast<int32_t>(std::llround(seconds * 100.0));
}

std::string formatRunTime(double seconds) {
    const int32_t cs = RunClock::toCentiseconds(seconds);
    char text[32];
    // 125.5 s is 12550 hundredths: 2 minutes, 125 % 60 = 5 seconds, 50 hundredths, so "2:05.50".
    std::snprintf(text, sizeof text, "%d:%02d.%02d", cs / 6000, (cs / 100) % 60, cs % 100);
    return text;
}

std::string formatGap(double seconds) {
    const int32_t cs = RunClock::toCentiseconds(seconds);
    char text[32];
    std::snprintf(text, sizeof text, "%d.%02d s", cs / 100, cs % 100);
    return text;
}

}  // namespace game
