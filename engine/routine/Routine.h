// Timed routines: C++20 coroutines that a behaviour starts and the world resumes. A routine
// waits with `co_await` on one of the wait records below. Routines belong to their behaviour:
// the scheduler checks the owner before every resumption and drops routines whose owner is gone.
#pragma once

#include "engine/routine/Coroutine.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>

namespace Engine {

class RoutineScheduler;

// Resume after the given seconds of game time, in the first frame at which the time has reached
// them (after Update). Counting starts at the moment of the wait.
struct WaitForSeconds {
    float Seconds = 0;
};
// Resume after the next frame's Update.
struct WaitForNextFrame {};
// Resume at the end of this frame, after rendering (or the next frame's end, when already there).
struct WaitForEndOfFrame {};
// Resume in the first routine pass at which the condition holds (checked once per frame).
struct WaitUntil {
    std::function<bool()> Condition;
};

// Names a started routine; empty when starting failed. Stopping an ended routine does nothing.
struct RoutineHandle {
    uint64_t Id = 0;
    bool IsSet() const { return Id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};
// Resume when the named routine has ended (finished or stopped).
struct WaitForRoutine {
    RoutineHandle Routine;
};

enum class WaitKind { None, Seconds, NextFrame, EndOfFrame, Until, Routine };

// The coroutine type: a function returning Routine that uses co_await is a routine.
class Routine {
public:
    struct promise_type {
        WaitKind Kind = WaitKind::None;
        double WakeTime = 0;
        std::function<bool()> Condition;
        uint64_t Awaited = 0;
        std::exception_ptr Failure;
        RoutineScheduler* Scheduler = nullptr;

        // Frames come from free lists by size that keep what ended routines gave back: starting
        // a routine in steady play allocates nothing once one of its size has run before.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;

        Routine get_return_object() { return Routine(Coro::coroutine_handle<promise_type>::from_promise(*this)); }
        Coro::suspend_always initial_suspend() noexcept { return {}; }
        Coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { Failure = std::current_exception(); }

        Coro::suspend_always await_transform(WaitForSeconds wait);
        Coro::suspend_always await_transform(WaitForNextFrame);
        Coro::suspend_always await_transform(WaitForEndOfFrame);
        Coro::suspend_always await_transform(WaitUntil wait);
        Coro::suspend_always await_transform(WaitForRoutine wait);
        Coro::suspend_always await_transform(RoutineHandle routine) { return await_transform(WaitForRoutine{routine}); }
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : handle(other.handle) { other.handle = {}; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    // Hands the coroutine over to whoever runs it.
    Coro::coroutine_handle<promise_type> Release() {
        auto h = handle;
        handle = {};
        return h;
    }
    bool IsValid() const { return static_cast<bool>(handle); }

private:
    explicit Routine(Coro::coroutine_handle<promise_type> h) : handle(h) {}
    Coro::coroutine_handle<promise_type> handle;
};

} // namespace Engine
