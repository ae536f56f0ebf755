// RunClock: the time of one level run, counted in fixed steps while the player has control. It starts
// when control is given, holds for as long as any hold reason is set (pause, settings, a failure being
// handled), stops at the finish and starts again from zero on restart. A plain value owned by RunRecords;
// no engine calls, so tests drive it directly. Main thread only.
#pragma once

#include <cstdint>
#include <string>

namespace game {

// Why a running clock waits: the pause or settings panel, the level-failed sequence, a full-screen ad
// covering the track (on a phone the ad's own screen would have paused the game).
enum class RunHold : uint8_t { Pause = 1, Settings = 2, Failing = 4, Ad = 8 };

class RunClock {
public:
    enum class State : uint8_t { Idle, Running, Finished };

    void reset();                 // back to zero, waiting for control (Idle), no holds
    void start();                 // control given: counts from here (no-op unless Idle)
    void hold(RunHold reason);
    void release(RunHold reason);
    void finish();                // the finish line: stops counting for good until reset

    // One fixed step of game time. Counts only while running and not held; returns whether it counted.
    bool step(double dt);

    State state() const { return state_; }
    bool counting() const { return state_ == State::Running && holds_ == 0; }
    bool held(RunHold reason) const { return (holds_ & static_cast<uint8_t>(reason)) != 0; }
    double seconds() const { return seconds_; }
    uint32_t steps() const { return steps_; }
    // The time in whole hundredths, as shown and stored (to the nearest hundredth).
    int32_t centiseconds() const { return toCentiseconds(seconds_); }

    static int32_t toCentiseconds(double seconds);

private:
    State state_ = State::Idle;
    uint8_t holds_ = 0;
    double seconds_ = 0.0;
    uint32_t steps_ = 0;
};

// "0:42.37": minutes, seconds and hundredths of a run time (negative reads as 0).
std::string formatRunTime(double seconds);
// "1.24 s": a gap between two times, in seconds with hundredths.
std::string formatGap(double seconds);

}  // namespace game
