#include "engine/routine/Routine.h"

#include "engine/routine/RoutineScheduler.h"

#include <array>
#include <new>

namespace Engine {

namespace {

// Coroutine frames by size class (multiples of Granule bytes up to Largest), each class a list
// threaded through its free frames. Routines run on the main thread only. Under the address
// sanitizer every frame is its own allocation, so that a use after the end is still caught.
constexpr std::size_t Granule = 64;
constexpr std::size_t Largest = 4096;
#if defined(__SANITIZE_ADDRESS__)
constexpr bool PoolsFrames = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool PoolsFrames = false;
#else
constexpr bool PoolsFrames = true;
#endif
#else
constexpr bool PoolsFrames = true;
#endif

struct FreeFrame {
    FreeFrame* Next;
};

std::array<FreeFrame*, Largest / Granule>& FreeFrames() {
    static std::array<FreeFrame*, Largest / Granule> lists{};
    return lists;
}

std::size_t ClassOf(std::size_t size) { return (size + Granule - 1) / Granule - 1; }

} // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    if (!PoolsFrames || size == 0 || size > Largest)
        return ::operator new(size);
    FreeFrame*& list = FreeFrames()[ClassOf(size)];
    if (FreeFrame* frame = list) {
        list = frame->Next;
        return frame;
    }
    return ::operator new((ClassOf(size) + 1) * Granule);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    if (!frame)
        return;
    if (!PoolsFrames || size == 0 || size > Largest) {
        ::operator delete(frame);
        return;
    }
    FreeFrame*& list = FreeFrames()[ClassOf(size)];
    list = ::new (frame) FreeFrame{list};
}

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
