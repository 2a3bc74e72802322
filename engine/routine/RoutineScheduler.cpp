#include "engine/routine/RoutineScheduler.h"

#include "engine/log/Log.h"
#include "engine/object/Component.h"

#include <algorithm>

namespace Engine {

namespace {
// Game time is a sum of frame deltas; a wait that lands on a frame boundary must not slip a frame
// because of rounding.
constexpr double TimeTolerance = 1e-9;
} // namespace

using CoroHandle = Coro::coroutine_handle<Routine::promise_type>;

struct RoutineScheduler::Entry {
    uint64_t Id = 0;
    Handle<Behaviour> Owner;
    CoroHandle Coroutine;
    int64_t WaitFrame = 0; // the frame in which the current wait began
    // The current wait as the routine's promise holds it, copied after every step (a routine's
    // wait changes only while it runs), so that the passes read it without going to the frame.
    WaitKind Kind = WaitKind::None;
    double WakeTime = 0;
    bool Running = false;
    bool Stopped = false;
    bool Ended = false;
};

struct RoutineScheduler::Call {
    Handle<Behaviour> Owner;
    double Due = 0;
    uint64_t Seq = 0;
    std::function<void()> Action;
    bool Cancelled = false;
};

RoutineScheduler::RoutineScheduler(const Clock& clock) : clock(clock) {}

RoutineScheduler::~RoutineScheduler() {
    for (auto& e : entries)
        if (e->Coroutine)
            e->Coroutine.destroy();
}

RoutineHandle RoutineScheduler::Start(Behaviour& owner, Routine routine) {
    if (!routine.IsValid())
        return {};
    // Entries of ended routines are kept for reuse: starting a routine allocates no entry once
    // as many have run at the same time before.
    std::unique_ptr<Entry> entry;
    if (spareEntries.empty()) {
        entry = std::make_unique<Entry>();
    } else {
        entry = std::move(spareEntries.back());
        spareEntries.pop_back();
        *entry = Entry{};
    }
    entry->Id = nextId++;
    entry->Owner = &owner;
    entry->Coroutine = routine.Release();
    entry->Coroutine.promise().Scheduler = this;
    Entry& e = *entry;
    entries.push_back(std::move(entry));
    RoutineHandle handle{e.Id};
    Resume(e);
    return handle;
}

void RoutineScheduler::Resume(Entry& e) {
    e.Running = true;
    e.Coroutine.promise().Kind = WaitKind::None;
    e.Coroutine.resume();
    e.Running = false;
    e.WaitFrame = clock.FrameCount;
    auto& promise = e.Coroutine.promise();
    e.Kind = promise.Kind;
    e.WakeTime = promise.WakeTime;
    if (promise.Failure) {
        std::exception_ptr failure = promise.Failure;
        promise.Failure = nullptr;
        Finish(e);
        if (report)
            report(e.Owner.Get(), "routine", failure);
        return;
    }
    if (e.Coroutine.done() || e.Stopped)
        Finish(e);
}

void RoutineScheduler::Finish(Entry& e) {
    if (e.Ended)
        return;
    e.Ended = true;
    e.Stopped = true;
    dirty = true;
    // A routine that is on the call stack is destroyed once it suspends (see Resume).
    if (!e.Running && e.Coroutine) {
        CoroHandle h = e.Coroutine;
        e.Coroutine = {};
        h.destroy();
    }
}

void RoutineScheduler::Stop(RoutineHandle routine) {
    if (!routine.IsSet())
        return;
    for (auto& e : entries)
        if (e->Id == routine.Id) {
            e->Stopped = true;
            if (!e->Running)
                Finish(*e);
            return;
        }
}

void RoutineScheduler::StopAll(const Behaviour& owner) {
    for (auto& e : entries)
        if (!e->Ended && e->Owner.Id() == owner.Id()) {
            e->Stopped = true;
            if (!e->Running)
                Finish(*e);
        }
}

bool RoutineScheduler::IsRunning(RoutineHandle routine) const {
    for (auto& e : entries)
        if (e->Id == routine.Id)
            return !e->Ended;
    return false;
}

size_t RoutineScheduler::RunningCount() const {
    size_t n = 0;
    for (auto& e : entries)
        n += e->Ended ? 0 : 1;
    return n;
}

bool RoutineScheduler::IsReady(const Entry& e) const {
    if (e.Ended || e.Stopped || e.Running || e.WaitFrame >= clock.FrameCount)
        return false;
    switch (e.Kind) {
    case WaitKind::NextFrame: return true;
    case WaitKind::Seconds: return clock.Now + TimeTolerance >= e.WakeTime;
    case WaitKind::Until: {
        const auto& p = e.Coroutine.promise();
        return !p.Condition || p.Condition();
    }
    case WaitKind::Routine: return !IsRunning(RoutineHandle{e.Coroutine.promise().Awaited});
    case WaitKind::None:
    case WaitKind::EndOfFrame: return false;
    }
    return false;
}

void RoutineScheduler::ResumeFramePass() {
    // Routines started while the pass runs are appended and wait for the next pass.
    const size_t count = entries.size();
    for (size_t i = 0; i < count; ++i) {
        Entry& e = *entries[i];
        if (e.Ended)
            continue;
        if (!e.Owner) {
            Finish(e);
            continue;
        }
        // A WaitUntil condition is game code: its failure is a failure of the routine's step.
        bool ready = false;
        try {
            ready = IsReady(e);
        } catch (...) {
            Finish(e);
            if (report)
                report(e.Owner.Get(), "routine", std::current_exception());
            continue;
        }
        if (ready)
            Resume(e);
    }
    Compact();
}

void RoutineScheduler::ResumeEndOfFramePass() {
    std::vector<size_t>& waiting = endOfFramePass;
    waiting.clear();
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = *entries[i];
        if (!e.Ended && !e.Running && e.Kind == WaitKind::EndOfFrame)
            waiting.push_back(i);
    }
    // By place in the list: resuming one routine may start others or stop any of them, but those
    // it starts are appended, and the list is tidied (Compact) only when no routine is running, so
    // each place still holds the routine it held when the pass began.
    for (size_t i : waiting) {
        Entry& e = *entries[i];
        if (!e.Ended && !e.Running) {
            if (e.Owner)
                Resume(e);
            else
                Finish(e);
        }
    }
    Compact();
}

void RoutineScheduler::Compact() {
    if (!dirty)
        return;
    bool anyRunning = false;
    for (auto& e : entries)
        anyRunning |= e->Running;
    if (anyRunning)
        return; // a pass started from inside a routine; tidy up later
    size_t kept = 0;
    for (auto& e : entries) {
        if (e->Ended)
            spareEntries.push_back(std::move(e));
        else
            entries[kept++] = std::move(e);
    }
    entries.resize(kept);
    dirty = false;
}

void RoutineScheduler::Invoke(Behaviour& owner, std::function<void()> call, float seconds) {
    calls.push_back(
        Call{Handle<Behaviour>(&owner), Now() + std::max(0.0f, seconds), nextCallSeq++, std::move(call)});
}

void RoutineScheduler::CancelInvokes(const Behaviour& owner) {
    for (auto* list : {&calls, &dueCalls})
        for (auto& c : *list)
            if (c.Owner.Id() == owner.Id())
                c.Cancelled = true;
}

bool RoutineScheduler::IsInvoking(const Behaviour& owner) const {
    for (auto& c : calls)
        if (!c.Cancelled && c.Owner.Id() == owner.Id())
            return true;
    return false;
}

void RoutineScheduler::RunDueCalls() {
    // Calls made by calls wait for the next frame, so pick the due set first.
    std::vector<Call>& due = dueCalls;
    due.clear();
    for (auto& c : calls)
        if (!c.Cancelled && clock.Now + TimeTolerance >= c.Due) {
            due.push_back(std::move(c));
            c.Cancelled = true; // taken: erased from the waiting list below
        }
    calls.erase(std::remove_if(calls.begin(), calls.end(), [](const Call& c) { return c.Cancelled; }), calls.end());
    std::stable_sort(due.begin(), due.end(), [](const Call& a, const Call& b) {
        return a.Due != b.Due ? a.Due < b.Due : a.Seq < b.Seq;
    });
    for (size_t i = 0; i < due.size(); ++i) {
        Call& c = due[i];
        Behaviour* owner = c.Owner.Get();
        if (!owner || owner->GetGameObject().IsDestroying())
            continue;
        if (c.Cancelled) // by an earlier call of this pass
            continue;
        try {
            c.Action();
        } catch (...) {
            if (report)
                report(owner, "delayed call", std::current_exception());
        }
    }
    due.clear();
}

} // namespace Engine
