/*
 * Resumes coroutines and calls named operations once their game time has come. start runs a
 * routine up to its first wait, where the awaiter reaches suspend through the promise's record;
 * runDue and runEndOfFrame later resume it. Routines and delayed calls share the counter seq_,
 * which gives them one common order. Stopping or cancelling only marks an entry, and reap erases
 * marked entries after a pass, so the pointers and indices a pass has collected stay usable.
 */
#include "engine/core/scheduler.h"

#include <algorithm>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/io/registry.h"

namespace sky {

namespace detail {
void suspendRoutine(Routine::Handle h, WaitKind kind, double seconds, std::function<bool()> pred) {
    // start sets the record before the first step. A coroutine without one is unknown to the
    // scheduler, and its wait is not registered.
    RoutineRecord* rec = h.promise().record;
    if (!rec) return;
    engine().scheduler().suspend(*rec, kind, seconds, std::move(pred));
}
}  // namespace detail

Scheduler::~Scheduler() { clear(); }

void Scheduler::clear() {
    for (auto& r : routines_)
        if (r->handle && !r->running) { r->handle.destroy(); r->handle = {}; }
    routines_.clear();
    invokes_.clear();
}

RoutineId Scheduler::start(Component& owner, Routine routine) {
    auto rec = std::make_unique<RoutineRecord>();
    rec->id = nextId_++;
    rec->handle = routine.release();
    rec->owner = &owner;
    rec->handle.promise().record = rec.get();
    rec->seq = ++seq_;
    // Records are allocated one by one, so this pointer survives when the first step starts
    // further routines and routines_ reallocates.
    RoutineRecord* r = rec.get();
    routines_.push_back(std::move(rec));
    // Counted before the first step, because resume lowers the count again if the routine ends at
    // once.
    owner.routineCount++;
    RoutineId id = r->id;
    resume(*r);  // the first step runs at once
    return id;
}

void Scheduler::suspend(RoutineRecord& rec, WaitKind kind, double seconds, std::function<bool()> pred) {
    Engine& e = engine();
    rec.wait = kind;
    rec.frame = e.time().frameCount;
    // Each wait takes a new number, which puts the routine behind entries already pending with the
    // same due time.
    rec.seq = ++seq_;
    // At game time 2.0 a wait of 0.5 is due at 2.5. Negative waits count as 0, and even those
    // resume in a later frame because of the frame test in runDue.
    rec.due = kind == WaitKind::Seconds ? e.time().time + std::max(0.0, seconds) : e.time().time;
    rec.until = std::move(pred);
}

void Scheduler::resume(RoutineRecord& rec) {
    if (rec.cancelled || rec.finished || !rec.handle) return;
    // While this is set, stop and stopAll only mark the routine: a coroutine may be destroyed only
    // while it is suspended.
    rec.running = true;
    rec.handle.resume();
    rec.running = false;
    if (rec.handle.done()) {
        // The promise lives inside the coroutine frame, so the error has to be taken out before
        // destroy.
        std::exception_ptr err = rec.handle.promise().error;
        rec.handle.destroy();
        rec.handle = {};
        // For a cancelled routine, stop or stopAll has already adjusted the count.
        if (!rec.cancelled)
            if (Component* c = rec.owner.get()) c->routineCount = std::max(0, c->routineCount - 1);
        rec.finished = true;
        if (err) {
            // Rethrowing is the way to reach the message inside an exception_ptr. The error ends
            // this routine alone, and the pass goes on with the next entry.
            try {
                std::rethrow_exception(err);
            } catch (const std::exception& ex) {
                logError(std::string("a routine stopped with an error: ") + ex.what());
            } catch (...) {
                logError("a routine stopped with an unknown error");
            }
        }
        return;
    }
    if (rec.cancelled) {  // stopped while it ran (e.g. it deactivated its own object); counts already adjusted
        rec.handle.destroy();
        rec.handle = {};
        rec.finished = true;
    }
}

// Unknown and finished ids are ignored. A routine that stops itself is only marked here; resume
// destroys it when control comes back.
void Scheduler::stop(RoutineId id) {
    for (auto& r : routines_)
        if (r->id == id && !r->finished) {
            if (Component* c = r->owner.get()) c->routineCount = std::max(0, c->routineCount - 1);
            r->cancelled = true;
            if (!r->running) {
                if (r->handle) { r->handle.destroy(); r->handle = {}; }
                r->finished = true;
            }
        }
}

void Scheduler::stopAll(Component& owner) {
    for (auto& r : routines_) {
        if (r->finished || r->cancelled) continue;
        Object* o = detail::resolveHandle(r->owner.rawIndex(), r->owner.rawGeneration());
        // The raw index and generation are compared as well, so the owner still matches if its
        // handle no longer resolves to it.
        bool mine = o == &owner || (r->owner.rawIndex() == owner.handleIndex() &&
                                    r->owner.rawGeneration() == owner.handleGeneration());
        if (!mine) continue;
        r->cancelled = true;
        if (!r->running) {
            if (r->handle) { r->handle.destroy(); r->handle = {}; }
            r->finished = true;
        }
    }
    owner.routineCount = 0;
}

void Scheduler::invoke(Component& owner, std::string op, float delay, float repeat, bool repeating) {
    const ClassInfo* ci = owner.classInfo();
    // The name is checked when the call is registered, so a misspelt operation is logged here and
    // not when it falls due.
    if (!ci || !ci->op(op)) {
        logError("cannot call '" + op + "' later on " + owner.className() +
                 ": no such operation is registered for the class");
        return;
    }
    Engine& e = engine();
    // At time 3 with delay 2 and repeat 1, the call is due at 5, then 6, then 7. Negative values
    // become 0, and a repeating call with interval 0 runs just once.
    invokes_.push_back({&owner, std::move(op), e.time().time + std::max(0.0f, delay),
                        std::max(0.0f, repeat), repeating, ++seq_});
    owner.invokeCount++;
}

void Scheduler::cancelInvoke(Component& owner, std::string_view op, bool onlyRepeating) {
    for (auto& inv : invokes_) {
        if (inv.cancelled) continue;
        bool mine = inv.owner.rawIndex() == owner.handleIndex() && inv.owner.rawGeneration() == owner.handleGeneration();
        if (!mine) continue;
        if (!op.empty() && inv.op != op) continue;
        if (onlyRepeating && !inv.repeating) continue;
        // Marked, not erased, since an operation may cancel calls while runDue holds indices into
        // this vector. Until reap runs, pendingInvokes still counts the entry.
        inv.cancelled = true;
        owner.invokeCount = std::max(0, owner.invokeCount - 1);
    }
}

bool Scheduler::isInvoking(const Component& owner, std::string_view op) const {
    for (auto& inv : invokes_)
        if (!inv.cancelled && inv.owner.rawIndex() == owner.handleIndex() &&
            inv.owner.rawGeneration() == owner.handleGeneration() && (op.empty() || inv.op == op))
            return true;
    return false;
}

size_t Scheduler::pendingRoutines() const {
    size_t n = 0;
    for (auto& r : routines_)
        if (!r->finished) ++n;
    return n;
}

void Scheduler::runDue(double now, uint64_t frame) {
    // Collect what is due now, among entries that became pending before this pass, then run them in the
    // order they became due (due time, then the order they were registered).
    struct Due { double due; uint64_t seq; RoutineRecord* rec; size_t invoke; };
    std::vector<Due> due;
    uint64_t seqLimit = seq_;
    for (auto& r : routines_) {
        if (r->finished || r->cancelled || r->running || !r->handle) continue;
        // A wait begun in frame 7 passes this test from frame 8 on, whatever its length.
        if (r->seq > seqLimit || r->frame >= frame) continue;
        if (r->wait == WaitKind::EndOfFrame) continue;
        if (!r->owner.alive()) { r->cancelled = true; continue; }
        bool ready = false;
        switch (r->wait) {
            // The small margin absorbs rounding in summed frame times: a wait due at 2.0000005 is
            // ready at 2.0.
            case WaitKind::Seconds: ready = r->due <= now + 1e-6; break;
            case WaitKind::NextFrame: ready = true; break;
            // The condition is polled once per pass, during collection and thus before any due
            // entry runs. An empty one counts as fulfilled.
            case WaitKind::Until: ready = !r->until || Engine::current() == nullptr || r->until(); break;
            default: break;
        }
        // Waits without a time are ranked as due now: at 5.0, a timed wait due at 4.98 runs before
        // them.
        if (ready) due.push_back({r->wait == WaitKind::Seconds ? r->due : now, r->seq, r.get(), SIZE_MAX});
    }
    for (size_t i = 0; i < invokes_.size(); ++i) {
        auto& inv = invokes_[i];
        if (inv.cancelled || inv.seq > seqLimit) continue;
        // Delayed calls have no frame test, so one registered with delay 0 before this pass can
        // run in the same frame.
        if (inv.due <= now + 1e-6) due.push_back({inv.due, inv.seq, nullptr, i});
    }
    std::sort(due.begin(), due.end(), [](const Due& a, const Due& b) {
        return a.due != b.due ? a.due < b.due : a.seq < b.seq;
    });
    inRun_ = true;
    for (auto& d : due) {
        if (d.rec) {
            // Tested again because an entry that ran earlier in this pass may have stopped this
            // routine or destroyed its owner.
            if (!d.rec->cancelled && d.rec->owner.alive()) resume(*d.rec);
            continue;
        }
        // Copy: the call may add invokes (reallocating the vector).
        InvokeEntry inv = invokes_[d.invoke];
        if (inv.cancelled) continue;
        Component* c = inv.owner.get();
        // A single call held back here keeps its past due time, so the first pass that finds the
        // owner active runs it.
        if (!c || !c->isActiveAndEnabled()) {
            if (!c) { invokes_[d.invoke].cancelled = true; continue; }
            // Inactive objects keep their delayed calls until they are active again or destroyed.
            if (!inv.repeating) continue;
        }
        if (inv.repeating && inv.repeat > 0) {
            // The next time counts from the old due time, so late frames cause no drift. Due at
            // 1.0 with interval 0.1, a pass at 1.35 calls once and sets 1.1; later passes catch up
            // one call at a time. This is written before the call, so the operation can cancel its
            // own repetition.
            invokes_[d.invoke].due = inv.due + inv.repeat;
            invokes_[d.invoke].seq = ++seq_;
        } else {
            invokes_[d.invoke].cancelled = true;
            c->invokeCount = std::max(0, c->invokeCount - 1);
        }
        std::string err;
        Engine::guarded("delayed call", [&] {
            if (!Registry::call(*c, inv.op, Arg{}, err)) logError("delayed call '" + inv.op + "' failed: " + err);
        });
    }
    inRun_ = false;
    reap();
}

void Scheduler::runEndOfFrame(uint64_t frame) {
    std::vector<RoutineRecord*> list;
    uint64_t seqLimit = seq_;
    // There is no frame test here, so a wait begun earlier in this frame ends in this frame. One
    // begun while the list runs is left for the next pass.
    for (auto& r : routines_)
        if (!r->finished && !r->cancelled && r->handle && r->wait == WaitKind::EndOfFrame && r->seq <= seqLimit)
            list.push_back(r.get());
    std::sort(list.begin(), list.end(), [](auto* a, auto* b) { return a->seq < b->seq; });
    for (auto* r : list)
        if (!r->cancelled && r->owner.alive()) resume(*r);
        else r->cancelled = true;
    reap();
}

// Call this only after a pass has finished, since erasing shifts the indices into invokes_.
// Routines still running are kept, because resume uses their record after the coroutine returns.
void Scheduler::reap() {
    for (auto& r : routines_)
        if (r->cancelled && !r->running && !r->finished) {
            if (r->handle) { r->handle.destroy(); r->handle = {}; }
            r->finished = true;
        }
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                   [](const std::unique_ptr<RoutineRecord>& r) { return r->finished && !r->running; }),
                    routines_.end());
    invokes_.erase(std::remove_if(invokes_.begin(), invokes_.end(), [](const InvokeEntry& i) { return i.cancelled; }),
                   invokes_.end());
}

}  // namespace sky
