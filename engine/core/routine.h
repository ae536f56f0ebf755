// Timed routines as C++20 coroutines, so a script's step list reads top to bottom:
//     Routine GameManager::levelFailed() { ...; co_await WaitSeconds{3}; ...; co_await WaitSeconds{0.5f}; }
// A routine is started on a component (Component::startRoutine) and is owned by the scheduler; it stops
// (its frame is destroyed, it never resumes) when its component is deactivated or destroyed.
// Waits: WaitSeconds (game time; stands still at time scale 0; 0 s means the next frame), NextFrame,
// EndOfFrame (step 7 of the frame), WaitUntil (checked once per frame). Main thread only.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace sky {

using RoutineId = uint64_t;

struct RoutineRecord;

class Routine {
public:
    struct promise_type {
        RoutineRecord* record = nullptr;
        Routine get_return_object() { return Routine{std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
        std::exception_ptr error;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) { reset(); handle_ = std::exchange(o.handle_, {}); }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() { reset(); }

    Handle release() { return std::exchange(handle_, {}); }
    bool valid() const { return static_cast<bool>(handle_); }

private:
    void reset() { if (handle_) handle_.destroy(); handle_ = {}; }
    Handle handle_;
};

enum class WaitKind { Seconds, NextFrame, EndOfFrame, Until };

namespace detail {
// Records the wait on the routine's scheduler record; the scheduler resumes it when due.
void suspendRoutine(Routine::Handle h, WaitKind kind, double seconds, std::function<bool()> pred);
}

struct WaitSeconds {
    float seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) { detail::suspendRoutine(h, WaitKind::Seconds, seconds, {}); }
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) { detail::suspendRoutine(h, WaitKind::NextFrame, 0, {}); }
    void await_resume() const noexcept {}
};

struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) { detail::suspendRoutine(h, WaitKind::EndOfFrame, 0, {}); }
    void await_resume() const noexcept {}
};

struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const { return condition && condition(); }
    void await_suspend(Routine::Handle h) { detail::suspendRoutine(h, WaitKind::Until, 0, condition); }
    void await_resume() const noexcept {}
};

}  // namespace sky
