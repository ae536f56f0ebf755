/*
 * Checks how coroutine routines and calls by name are timed against the engine's frames and game
 * time. Stepper notes the frame number at which each part of threeSteps runs, RoutineWorld plays
 * one frame before the test begins, and the tests advance in 0.01 s frames where they count
 * seconds. Waiting work is tied to its object: switching that object off drops it.
 */
#include <gtest/gtest.h>

#include "engine/core/routine.h"
#include "test_components.h"

using namespace skytest;
using sky::Routine;
using sky::WaitSeconds;

class Stepper : public sky::Component {
public:
    std::vector<std::string> steps;
    Routine threeSteps() {
        steps.push_back("one@" + std::to_string(sky::engine().time().frameCount));
        co_await WaitSeconds{1.0f};
        steps.push_back("two@" + std::to_string(sky::engine().time().frameCount));
        co_await WaitSeconds{0};
        steps.push_back("three@" + std::to_string(sky::engine().time().frameCount));
    }
    Routine untilFlag() {
        co_await sky::WaitUntil{[this] { return flag; }};
        steps.push_back("flag");
        // Resumes at the end of the same frame, so one frame yields both flag and eof.
        co_await sky::EndOfFrame{};
        steps.push_back("eof");
    }
    bool flag = false;
    int ticks = 0;
    void tick() { ++ticks; }
    // These names are what startRoutine and invoke look up; tick returns no Routine, which is why
    // startRoutine refuses it.
    static void reflect(sky::ClassBuilder<Stepper>& b) { b.op("tick", &Stepper::tick).op("threeSteps", &Stepper::threeSteps); }
};

struct RoutineWorld : World {
    Stepper* s;
    RoutineWorld() {
        sky::Registry::get().add<Stepper>("Stepper");
        s = scene->create("S")->addComponent<Stepper>();
        engine.frame(0.01f);  // frame 1
    }
};

TEST(Routines, FirstStepAtOnceThenWaitsInGameTime) {
    RoutineWorld w;
    w.s->startRoutine(w.s->threeSteps());
    EXPECT_EQ(w.s->steps, (std::vector<std::string>{"one@1"}));
    w.frames(99, 0.01f);  // 0.99 s
    EXPECT_EQ(w.s->steps.size(), 1u);
    w.frames(1, 0.01f);   // 1.00 s: frame 101
    ASSERT_EQ(w.s->steps.size(), 2u);
    // Frame 1 came from RoutineWorld, and 100 frames of 0.01 s make up the one-second wait: 1 +
    // 100 = 101.
    EXPECT_EQ(w.s->steps[1], "two@101");
    w.frames(1, 0.01f);   // a zero wait resumes on the next frame
    EXPECT_EQ(w.s->steps.back(), "three@102");
}

TEST(Routines, TimeScaleZeroFreezesWaits) {
    RoutineWorld w;
    w.s->startRoutine(w.s->threeSteps());
    w.engine.time().timeScale = 0;
    w.frames(500, 0.01f);
    EXPECT_EQ(w.s->steps.size(), 1u);
    w.engine.time().timeScale = 1;
    // The 500 frozen frames counted for nothing: the wait still needs its full second, 100 frames.
    w.frames(100, 0.01f);
    EXPECT_EQ(w.s->steps.size(), 2u);
}

TEST(Routines, StopWithDeactivationAndNeverResume) {
    RoutineWorld w;
    w.s->startRoutine(w.s->threeSteps());
    w.s->object().setActive(false);
    w.s->object().setActive(true);
    // 300 frames are 3 s, well past the one-second wait, so a routine that had merely paused would
    // show a second step.
    w.frames(300, 0.01f);
    EXPECT_EQ(w.s->steps.size(), 1u);
    EXPECT_EQ(w.engine.scheduler().pendingRoutines(), 0u);
}

TEST(Routines, StartedByNameWaitUntilAndEndOfFrame) {
    RoutineWorld w;
    EXPECT_TRUE(w.s->startRoutine("threeSteps"));
    EXPECT_FALSE(w.s->startRoutine("tick"));  // not a routine
    w.s->startRoutine(w.s->untilFlag());
    w.frames(3);
    EXPECT_EQ(std::count(w.s->steps.begin(), w.s->steps.end(), "flag"), 0);
    w.s->flag = true;
    w.frames(1);
    EXPECT_EQ(std::count(w.s->steps.begin(), w.s->steps.end(), "flag"), 1);
    EXPECT_EQ(std::count(w.s->steps.begin(), w.s->steps.end(), "eof"), 1);
}

TEST(Routines, DelayedAndRepeatingCallsAndCancel) {
    RoutineWorld w;
    w.s->invoke("tick", 0.5f);
    w.s->invokeRepeating("tick", 1.0f, 0.25f);
    w.frames(49, 0.01f);
    EXPECT_EQ(w.s->ticks, 0);
    w.frames(1, 0.01f);  // 0.5 s
    EXPECT_EQ(w.s->ticks, 1);
    w.frames(100, 0.01f);  // 1.5 s: repeating at 1.0, 1.25, 1.5
    EXPECT_EQ(w.s->ticks, 4);
    EXPECT_TRUE(w.s->isInvoking("tick"));
    w.s->cancelInvoke();
    // Left running, the repeating call would have added four ticks in this second, at 1.75, 2.0,
    // 2.25 and 2.5 s.
    w.frames(100, 0.01f);
    EXPECT_EQ(w.s->ticks, 4);
    // Repeating calls stop when the object is deactivated; an unknown name is refused with a log line.
    w.s->invokeRepeating("tick", 0.1f, 0.1f);
    w.s->object().setActive(false);
    w.s->object().setActive(true);
    w.frames(50, 0.01f);
    EXPECT_EQ(w.s->ticks, 4);
    w.s->invoke("nope", 0.1f);
    EXPECT_TRUE(w.engine.log().lines().back().text.find("'nope'") != std::string::npos);
}

TEST(Routines, ThousandPendingRoutinesAllFinish) {
    RoutineWorld w;
    for (int i = 0; i < 1000; ++i) w.s->startRoutine(w.s->threeSteps());
    EXPECT_EQ(w.engine.scheduler().pendingRoutines(), 1000u);
    // Each routine needs 100 frames for its second and one more for the zero wait, so 110 leaves
    // some slack; 1000 routines of three steps give 3000 entries.
    w.frames(110, 0.01f);
    EXPECT_EQ(w.engine.scheduler().pendingRoutines(), 0u);
    EXPECT_EQ(w.s->steps.size(), 3000u);
}
