// Runs the world's routines and delayed calls. Each belongs to a behaviour, checked before every
// resumption; the world tells the scheduler when owners are deactivated or destroyed.
#pragma once

#include "engine/handle/Handle.h"
#include "engine/routine/Routine.h"
#include "engine/time/Time.h"

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

class Behaviour;

class RoutineScheduler {
public:
    // Reports a failure (an exception) raised by a routine step or a delayed call of `owner`.
    using FailureReporter = std::function<void(Behaviour* owner, std::string_view what, std::exception_ptr)>;

    explicit RoutineScheduler(const Clock& clock);
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    void SetFailureReporter(FailureReporter reporter) { report = std::move(reporter); }

    // Runs the routine synchronously up to its first wait, then keeps it until it ends.
    RoutineHandle Start(Behaviour& owner, Routine routine);
    void Stop(RoutineHandle routine);
    void StopAll(const Behaviour& owner);
    bool IsRunning(RoutineHandle routine) const;
    size_t RunningCount() const;

    // Frame pass (after Update): routines waiting a frame, seconds, a condition or another routine.
    void ResumeFramePass();
    // End-of-frame pass (after rendering).
    void ResumeEndOfFramePass();

    void Invoke(Behaviour& owner, std::function<void()> call, float seconds);
    void CancelInvokes(const Behaviour& owner);
    bool IsInvoking(const Behaviour& owner) const;
    // Runs the delayed calls whose time has come, in the order of their due times.
    void RunDueCalls();

    // The game time as game code reads it (Time::GameTime): inside a fixed step, that step's time.
    // Waits and delayed calls count from it.
    double Now() const { return clock.InFixedStep ? clock.FixedTime : clock.Now; }
    int64_t Frame() const { return clock.FrameCount; }

private:
    struct Entry;
    struct Call;

    void Resume(Entry& entry);
    void Finish(Entry& entry);
    void Compact();
    bool IsReady(const Entry& entry) const;

    const Clock& clock;
    FailureReporter report;
    std::vector<std::unique_ptr<Entry>> entries;
    std::vector<std::unique_ptr<Entry>> spareEntries; // of ended routines, for the next starts
    std::vector<size_t> endOfFramePass; // places of those one end-of-frame pass resumes (kept for its capacity)
    std::vector<Call> calls;
    std::vector<Call> dueCalls; // the calls of the pass that is running
    uint64_t nextId = 1;
    uint64_t nextCallSeq = 1;
    bool dirty = false;
};

} // namespace Engine
