// Runs timed routines and delayed/repeating calls by operation name. Entries become due in game time;
// at step 4 of a frame the due ones run in the order they became due. A wait registered in frame F never
// resumes before frame F+1. Entries of a component end when it is deactivated (routines and repeating
// calls) or destroyed (everything). Owned by the Engine. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/routine.h"

namespace sky {

class Component;

struct RoutineRecord {
    RoutineId id = 0;
    Routine::Handle handle;
    Ref<Component> owner;
    WaitKind wait = WaitKind::NextFrame;
    double due = 0;
    uint64_t frame = 0;   // frame in which the wait began
    uint64_t seq = 0;     // order of becoming pending
    std::function<bool()> until;
    bool running = false;
    bool cancelled = false;
    bool finished = false;
};

class Scheduler {
public:
    ~Scheduler();
    RoutineId start(Component& owner, Routine routine);
    void stop(RoutineId id);
    void stopAll(Component& owner);

    void invoke(Component& owner, std::string op, float delay, float repeat, bool repeating);
    void cancelInvoke(Component& owner, std::string_view op, bool onlyRepeating);  // op "" = all
    bool isInvoking(const Component& owner, std::string_view op) const;

    // Step 4 of the frame.
    void runDue(double gameTime, uint64_t frame);
    // Step 7 of the frame: routines waiting for the end of the frame.
    void runEndOfFrame(uint64_t frame);

    size_t pendingRoutines() const;
    void clear();

    // Called from the awaiters (detail::suspendRoutine).
    void suspend(RoutineRecord& rec, WaitKind kind, double seconds, std::function<bool()> pred);

private:
    struct InvokeEntry {
        Ref<Component> owner;
        std::string op;
        double due;
        float repeat;
        bool repeating;
        uint64_t seq;
        bool cancelled = false;
    };
    void resume(RoutineRecord& rec);
    void reap();
    std::vector<std::unique_ptr<RoutineRecord>> routines_;
    std::vector<InvokeEntry> invokes_;
    uint64_t nextId_ = 1;
    uint64_t seq_ = 0;
    bool inRun_ = false;
};

}  // namespace sky
