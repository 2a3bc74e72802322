#include "engine/routine/Routine.h"

#include "engine/routine/RoutineScheduler.h"

namespace Engine {

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle)
            handle.destroy();
        handle = other.handle;
        other.handle = {};
    }
    return *this;
}

Routine::~Routine() {
    if (handle)
        handle.destroy();
}

Coro::suspend_always Routine::promise_type::await_transform(WaitForSeconds wait) {
    Kind = WaitKind::Seconds;
    WakeTime = (Scheduler ? Scheduler->Now() : 0.0) + wait.Seconds;
    return {};
}

Coro::suspend_always Routine::promise_type::await_transform(WaitForNextFrame) {
    Kind = WaitKind::NextFrame;
    return {};
}

Coro::suspend_always Routine::promise_type::await_transform(WaitForEndOfFrame) {
    Kind = WaitKind::EndOfFrame;
    return {};
}

Coro::suspend_always Routine::promise_type::await_transform(WaitUntil wait) {
    Kind = WaitKind::Until;
    Condition = std::move(wait.Condition);
    return {};
}

Coro::suspend_always Routine::promise_type::await_transform(WaitForRoutine wait) {
    Kind = WaitKind::Routine;
    Awaited = wait.Routine.Id;
    return {};
}

} // namespace Engine
