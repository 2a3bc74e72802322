/*
 * Checks when coroutines and delayed calls owned by a component run as a world is stepped frame by
 * frame, and what ends them early. The small routines at the top write entries into a shared call
 * log around their waits, or write through pointers into a test's locals. A test starts them
 * through a probe, steps the world and compares the log, filtered by label or suffix, with the
 * expected order. Frames count from 0, so frame n begins at about n/60 s.
 */
#include "engine/routine/RoutineScheduler.h"

#include "engine/log/Log.h"
#include "engine/time/Time.h"
#include "engine/world/World.h"
#include "tests/support/Probe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <stdexcept>

using namespace Engine;
using namespace Engine::Testing;

namespace {

constexpr float Frame60 = 1.0f / 60.0f;

// Writes "label.0", "label.1", ... once per frame until stopped.
Routine EveryFrame(std::string label) {
    for (int i = 0;; ++i) {
        Probe::Record(label + "." + std::to_string(i));
        co_await WaitForNextFrame{};
    }
}

Routine NoteWhenWoken(float seconds, int64_t* frame, double* time) {
    co_await WaitForSeconds{seconds};
    *frame = Time::FrameCount();
    *time = Time::GameTimeAsDouble();
}

// The message is taken by value so that the coroutine frame holds its own copy. It is read after
// the wait, when a caller's temporary would be gone.
Routine FailAfterOneFrame(std::string message) {
    Probe::Record("failing.Begin");
    co_await WaitForNextFrame{};
    Probe::Record("failing.Resumed");
    throw std::runtime_error(message);
}

Routine FailAtOnce() {
    throw std::runtime_error("failed before its first wait");
    // Not reached, but its presence makes this function a coroutine. Without it the exception
    // would leave the plain call that builds the argument, before the scheduler had a routine to
    // stop.
    co_return;
}

Routine WaitForFlag(const bool* flag) {
    co_await WaitUntil{[flag] { return *flag; }};
    Probe::Record("until.Resumed");
}

Routine WaitForBrokenCondition() {
    co_await WaitUntil{[]() -> bool { throw std::runtime_error("the condition broke"); }};
    Probe::Record("until.Resumed");
}

Routine WaitForOther(RoutineHandle other) {
    co_await other;
    Probe::Record("waiter.Resumed");
}

Routine SecondsThenSelfDestruct(World* world, float seconds) {
    co_await WaitForSeconds{seconds};
    Probe::Record("self.Destroying");
    // The lookup is by name, so the test must call its object "Self". This destroys the routine's
    // owner while the routine is executing; the coroutine frame must stay alive until the next
    // wait, since the next statements still run in it.
    world->DestroyImmediate(*world->Find("Self"));
    Probe::Record("self.StillRunning");
    co_await WaitForNextFrame{};
    Probe::Record("self.ResumedAfterDestruction");
}

// Keeps `Size` bytes of its own across waits and checks them at every resumption: routines whose
// frames are reused from ended ones must each see only their own state.
template <size_t Size> Routine HoldsItsOwnBytes(int seed, int frames, int* wrong) {
    // Live across a wait, so the array is kept in the coroutine frame and `Size` decides how big
    // that frame is.
    std::array<unsigned char, Size> bytes;
    // The pattern is seed + i modulo 256, so the small seeds used here differ from each other in
    // each byte: seed 3 gives 3, 4, 5 and seed 4 gives 4, 5, 6.
    for (size_t i = 0; i < Size; ++i)
        bytes[i] = static_cast<unsigned char>(seed + static_cast<int>(i));
    for (int f = 0; f < frames; ++f) {
        co_await WaitForNextFrame{};
        for (size_t i = 0; i < Size; ++i)
            *wrong += bytes[i] != static_cast<unsigned char>(seed + static_cast<int>(i));
    }
    Probe::Record("held." + std::to_string(seed));
}

bool HasError(const LogCapture& log, std::initializer_list<std::string_view> parts) {
    for (const LogEntry& e : log.Entries()) {
        bool all = e.Level == LogLevel::Error;
        for (std::string_view p : parts)
            all = all && e.Message.find(p) != std::string::npos;
        if (all)
            return true;
    }
    return false;
}

using RoutineTest = WorldFixture;

TEST_F(RoutineTest, RoutinesStartedAfterOthersEndedKeepTheirOwnState) {
    Probe& p = AddProbe("P");
    p.IsRecordingFrames = false;
    int wrong = 0;
    int seed = 0;
    CallLog expected;
    // Waves of routines of several frame sizes, some stopped early, each wave started once the
    // one before has ended or been stopped.
    for (int wave = 0; wave < 4; ++wave) {
        std::vector<RoutineHandle> stopped;
        for (int i = 0; i < 6; ++i) {
            const int frames = 1 + (i + wave) % 3;
            RoutineHandle h;
            switch (i % 3) {
            case 0: h = p.StartRoutine(HoldsItsOwnBytes<8>(++seed, frames, &wrong)); break;
            case 1: h = p.StartRoutine(HoldsItsOwnBytes<200>(++seed, frames, &wrong)); break;
            default: h = p.StartRoutine(HoldsItsOwnBytes<6000>(++seed, frames, &wrong)); break;
            }
            // The fifth routine of a wave is stopped before any step, so its entry must be
            // missing: seeds 5, 11, 17 and 23.
            if (i == 4)
                stopped.push_back(h);
            else
                expected.push_back("held." + std::to_string(seed));
        }
        for (RoutineHandle h : stopped)
            world.Routines().Stop(h);
        // Four steps outlast the longest run of three waits, so a wave has ended before the next
        // one starts and its frames can be reused.
        for (int f = 0; f < 4; ++f)
            world.Step(Frame60);
    }
    EXPECT_EQ(wrong, 0);
    CallLog held = Of(calls, "held");
    // Routines finish by their number of waits, not by seed, so both lists are sorted before they
    // are compared.
    std::sort(held.begin(), held.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(held, expected);
}

TEST_F(RoutineTest, RunsSynchronouslyUpToItsFirstWait) {
    Probe& p = AddProbe("P");
    p.IsRecordingFrames = false;
    calls.clear();
    Probe::Record("test.Before");
    RoutineHandle handle = p.StartRoutine(EveryFrame("routine"));
    Probe::Record("test.After");
    EXPECT_EQ(calls, (CallLog{"test.Before", "routine.0", "test.After"}));
    EXPECT_TRUE(world.Routines().IsRunning(handle));
    world.Step(Frame60);
    world.Step(Frame60);
    EXPECT_EQ(Of(calls, "routine"), (CallLog{"routine.0", "routine.1", "routine.2"}));
}

struct SecondsCase {
    int StartFrame;
    float Seconds;
    int FramesLater; // at 60 frames a second
};

class WaitForSecondsTest : public WorldFixture, public testing::WithParamInterface<SecondsCase> {};

TEST_P(WaitForSecondsTest, ResumesInTheFirstFrameThatReachedItsTimeNeverEarlier) {
    const SecondsCase c = GetParam();
    Probe& p = AddProbe("P");
    p.IsRecordingFrames = false;
    double started = -1, resumedAt = -1;
    int64_t resumedFrame = -1;
    p.Actions["Update"] = [&](Probe& self) {
        if (Time::FrameCount() == c.StartFrame) {
            started = Time::GameTimeAsDouble();
            self.StartRoutine(NoteWhenWoken(c.Seconds, &resumedFrame, &resumedAt));
        }
    };
    Steps(c.StartFrame + c.FramesLater + 10);
    EXPECT_EQ(resumedFrame, c.StartFrame + c.FramesLater);
    EXPECT_GE(resumedAt + 1e-9, started + c.Seconds) << "resumed early";
    // A wait takes at least one frame, so a wait of 0 s resumes a whole frame past its time and
    // this bound cannot hold for it. For 0.5 s from frame 0, one frame before the resumption is
    // about 0.483 s, below 0.5 s.
    if (c.FramesLater > 1) {
        EXPECT_LT(resumedAt - Frame60, started + c.Seconds) << "a frame late";
    }
}

// The frame count is the wait times 60, rounded up: 0.5 s gives 30, while 0.51 s gives 30.6 and so
// 31. A wait of 0 s still expects 1.
INSTANTIATE_TEST_SUITE_P(At60Fps, WaitForSecondsTest,
                         testing::Values(SecondsCase{0, 0.5f, 30}, SecondsCase{7, 0.5f, 30},
                                         SecondsCase{0, 0.51f, 31}, SecondsCase{3, 0.1f, 6},
                                         SecondsCase{5, Frame60, 1}, SecondsCase{5, 0.0f, 1},
                                         SecondsCase{1, 2.0f, 120}));

TEST_F(RoutineTest, AWaitStartedInAFixedStepCountsFromThatStep) {
    Probe& p = AddProbe("P");
    p.IsRecordingFrames = false;
    double started = -1, resumedAt = -1;
    int64_t resumedFrame = -1, invokedFrame = -1;
    p.Actions["FixedUpdate"] = [&](Probe& self) {
        if (started < 0 &&
            Time::GameTimeAsDouble() > 0.03) { // the step at 0.04 s, run in the frame at 0.05 s
            started = Time::GameTimeAsDouble();
            // Both delays begin at 0.04 s and fall due at 0.13 s, so frame 7 at 0.117 s is too
            // early and frame 8 at 0.133 s is right. Counted from the frame's 0.05 s they would
            // fall due at 0.14 s and slip to frame 9.
            self.StartRoutine(NoteWhenWoken(0.09f, &resumedFrame, &resumedAt));
            self.Invoke([&] { invokedFrame = Time::FrameCount(); }, 0.09f);
        }
    };
    Steps(20);
    EXPECT_NEAR(started, 0.04, 1e-6);
    EXPECT_EQ(resumedFrame, 8) << "the frame at 0.133 s is the first past 0.13 s";
    EXPECT_EQ(invokedFrame, 8);
    EXPECT_GE(resumedAt, started + 0.09 - 1e-9);
}

TEST_F(RoutineTest, AStoppedRoutineNeverResumes) {
    Probe& p = AddProbe("P");
    p.IsRecordingFrames = false;
    RoutineHandle a = p.StartRoutine(EveryFrame("a"));
    p.StartRoutine(EveryFrame("b"));
    p.StartRoutine(RecordAfter(WaitForSeconds{0.1f}, "c.Resumed"));
    RoutineHandle d = p.StartRoutine(RecordAfter(WaitForEndOfFrame{}, "d.Resumed"));
    world.Step(Frame60);
    p.StopRoutine(a);
    p.StopRoutine(a); // stopping twice, or an ended routine, does nothing
    p.StopRoutine(d);
    EXPECT_FALSE(world.Routines().IsRunning(a));
    world.Step(Frame60);
    // After two frames b is still running and c still waits for its 0.1 s. This ends both, and the
    // 20 steps that follow would show a resumption.
    p.StopAllRoutines();
    Steps(20);
    EXPECT_EQ(Of(calls, "a"), (CallLog{"a.0", "a.1"}));
    EXPECT_EQ(Of(calls, "b"), (CallLog{"b.0", "b.1", "b.2"}));
    EXPECT_EQ(Of(calls, "c"), CallLog{});
    EXPECT_EQ(Of(calls, "d"), CallLog{"d.Resumed"}) << "it ended in the first frame";
    EXPECT_EQ(world.Routines().RunningCount(), 0u);
}

TEST_F(RoutineTest, DeactivatingTheObjectStopsRoutinesDisablingTheBehaviourDoesNot) {
    Probe& parent = AddProbe("Parent");
    Probe& child = AddProbe("Child", &parent.GetTransform());
    parent.IsRecordingFrames = child.IsRecordingFrames = false;
    child.StartRoutine(EveryFrame("child"));
    world.Step(Frame60);
    child.SetEnabled(false);
    world.Step(Frame60);
    EXPECT_EQ(Of(calls, "child"), (CallLog{"child.0", "child.1", "child.2"})) << "disabled, still running";

    // Deactivating the parent is enough: the child becomes inactive with it, and its routine ends
    // before "child.3" can be written.
    parent.GetGameObject().SetActive(false);
    world.Step(Frame60);
    parent.GetGameObject().SetActive(true);
    child.SetEnabled(true);
    Steps(3);
    EXPECT_EQ(Of(calls, "child"), (CallLog{"child.0", "child.1", "child.2"}))
        << "not restarted by activation";

    LogCapture log;
    parent.GetGameObject().SetActive(false);
    // A refused start returns an unset handle and does not run the routine's body. Otherwise
    // "late.0" would be in the log, as a start normally runs up to the first wait.
    EXPECT_FALSE(child.StartRoutine(EveryFrame("late")).IsSet());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "'Parent/Child' is inactive"));
    EXPECT_EQ(Of(calls, "late"), CallLog{});
}

TEST_F(RoutineTest, DestroyingTheBehaviourOrItsObjectStopsItsRoutines) {
    Probe& holder = AddProbe("Holder");
    Probe& second = holder.GetGameObject().AddComponent<Probe>();
    Probe& other = AddProbe("Other");
    holder.IsRecordingFrames = second.IsRecordingFrames = other.IsRecordingFrames = false;
    second.Label = "Second";
    holder.StartRoutine(EveryFrame("holder"));
    second.StartRoutine(EveryFrame("second"));
    other.StartRoutine(EveryFrame("other"));
    other.Actions["Update"] = [this](Probe& self) {
        if (Time::FrameCount() == 1) {
            // Started and orphaned within the same Update. Neither this routine nor the one begun
            // earlier may resume afterwards, so the entries of "other" end with the one from frame
            // 0.
            self.StartRoutine(RecordAfter(WaitForEndOfFrame{}, "other.EndOfFrame"));
            world.DestroyImmediate(self.GetGameObject());
        }
    };
    world.Destroy(second); // deferred: its routine still resumes in this frame
    Steps(3);
    EXPECT_EQ(Of(calls, "holder"), (CallLog{"holder.0", "holder.1", "holder.2", "holder.3"}));
    EXPECT_EQ(Of(calls, "second"), (CallLog{"second.0", "second.1"}));
    EXPECT_EQ(Of(calls, "other"), (CallLog{"other.0", "other.1"}));
    EXPECT_EQ(world.Routines().RunningCount(), 1u);
}

TEST_F(RoutineTest, ARoutineMayDestroyItsOwnObject) {
    Probe& self = AddProbe("Self");
    self.IsRecordingFrames = false;
    self.StartRoutine(SecondsThenSelfDestruct(&world, 0.05f));
    Steps(10);
    // OnDestroy falls between the routine's two entries because DestroyImmediate calls it before
    // returning. The absent last entry shows that the routine ended at its next wait.
    EXPECT_EQ(Only(calls, {"Destroying", "StillRunning", "ResumedAfterDestruction", "OnDestroy"}),
              (CallLog{"self.Destroying", "Self.OnDestroy", "self.StillRunning"}));
    EXPECT_EQ(world.Routines().RunningCount(), 0u);
}

TEST_F(RoutineTest, WaitForEndOfFrameResumesInTheSameFrameAfterLateUpdate) {
    Probe& p = AddProbe("P");
    p.Actions["Update"] = [](Probe& self) {
        if (Time::FrameCount() == 1)
            self.StartRoutine(RecordAfter(WaitForEndOfFrame{}, "routine.EndOfFrame"));
    };
    // Frame 0 runs first and its entries are cleared, so the exact comparison covers frame 1
    // alone.
    world.Step(Frame60);
    calls.clear();
    world.Step(Frame60);
    EXPECT_EQ(calls, (CallLog{"P.Update", "P.LateUpdate", "routine.EndOfFrame"}));
}

TEST_F(RoutineTest, WaitUntilAndWaitForRoutineResumeAfterUpdateOnceTheyHold) {
    Probe& p = AddProbe("P");
    bool flag = false;
    p.Actions["Update"] = [&flag](Probe&) {
        if (Time::FrameCount() == 3)
            flag = true;
    };
    p.StartRoutine(WaitForFlag(&flag));
    RoutineHandle counter = p.StartRoutine(RecordAfter(WaitForSeconds{0.05f}, "counted.Done"));
    p.StartRoutine(WaitForOther(counter));
    Steps(3);
    EXPECT_EQ(Of(calls, "until"), CallLog{});
    calls.clear();
    world.Step(Frame60); // frame 3: the flag is set in Update, the routine resumes after it
    EXPECT_EQ(Only(calls, {"Update", "Resumed", "Done", "LateUpdate"}).at(0), "P.Update");
    // The order is checked after one more frame, so the test fixes the sequence of the three
    // resumptions but not the frame in which the waiter's comes.
    world.Step(Frame60);
    EXPECT_EQ(Only(calls, {"Resumed", "Done"}), (CallLog{"until.Resumed", "counted.Done", "waiter.Resumed"}));
    // An absent entry yields calls.size() and a repeated one its first position. The log was
    // cleared before frame 3, so "P.LateUpdate" here means the one of that frame.
    auto position = [&](const char* entry) {
        return std::find(calls.begin(), calls.end(), entry) - calls.begin();
    };
    EXPECT_LT(position("until.Resumed"), position("P.LateUpdate"));
}

TEST_F(RoutineTest, AFailingRoutineIsLoggedAndStopped) {
    GameObject& root = world.CreateGameObject("Root");
    Probe& p = AddProbe("Runner", &root.GetTransform());
    p.IsRecordingFrames = false;
    LogCapture log;
    RoutineHandle failing = p.StartRoutine(FailAfterOneFrame("routine broke"));
    RoutineHandle atOnce = p.StartRoutine(FailAtOnce());
    bool flag = false;
    p.StartRoutine(WaitForBrokenCondition());
    p.StartRoutine(WaitForFlag(&flag));
    // Checked before any step: FailAtOnce throws during StartRoutine, which logs the error and
    // returns instead of passing the exception to the caller.
    EXPECT_TRUE(HasError(log, {"Root/Runner", "Probe", "failed before its first wait"}));
    EXPECT_FALSE(world.Routines().IsRunning(atOnce));
    Steps(3);
    EXPECT_TRUE(HasError(log, {"Root/Runner", "Probe", "routine broke"}));
    EXPECT_TRUE(HasError(log, {"Root/Runner", "Probe", "the condition broke"}));
    EXPECT_EQ(log.Count(LogLevel::Error, "the condition broke"), 1)
        << "a routine whose step failed is stopped";
    EXPECT_FALSE(world.Routines().IsRunning(failing));
    EXPECT_EQ(Only(calls, {"Begin", "Resumed"}), (CallLog{"failing.Begin", "failing.Resumed"}));
    // Both routines waiting on a condition would write the same entry, so a single "until.Resumed"
    // shows that the one with the broken condition did not resume.
    flag = true;
    world.Step(Frame60);
    EXPECT_EQ(Of(calls, "until"), CallLog{"until.Resumed"}) << "the other routines go on";
}

// Delayed calls

TEST_F(RoutineTest, ADelayedCallRunsOnceAfterItsDelay) {
    Probe& p = AddProbe("P");
    p.IsRecordingFrames = false;
    int64_t ranInFrame = -1;
    int runs = 0;
    p.Invoke(
        [&] {
            ++runs;
            ranInFrame = Time::FrameCount();
        },
        0.25f);
    EXPECT_TRUE(p.IsInvoking());
    // 0.25 s times 60 is frame 15; the frames left up to 40 would reveal a second run.
    Steps(40);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(ranInFrame, 15); // the first frame at or past 0.25 s
    EXPECT_FALSE(p.IsInvoking());
}

TEST_F(RoutineTest, CancelledOrOrphanedDelayedCallsDoNotRun) {
    Probe& cancelled = AddProbe("Cancelled");
    Probe& orphan = AddProbe("Orphan");
    Probe& failing = AddProbe("Failing");
    cancelled.IsRecordingFrames = orphan.IsRecordingFrames = failing.IsRecordingFrames = false;
    cancelled.Invoke([] { Probe::Record("cancelled.Call"); }, 0.1f);
    cancelled.Invoke([] { Probe::Record("cancelled.Call"); }, 0.2f);
    orphan.Invoke([] { Probe::Record("orphan.Call"); }, 0.1f);
    failing.Invoke([] { throw std::runtime_error("the call broke"); }, 0.1f);
    // Has the same delay as the call that throws and is queued after it, so it must still run once
    // that failure is logged.
    failing.Invoke([] { Probe::Record("failing.Later"); }, 0.1f);
    world.Step(Frame60);
    cancelled.CancelInvokes();
    EXPECT_FALSE(cancelled.IsInvoking());
    world.Destroy(orphan.GetGameObject());
    LogCapture log;
    Steps(30);
    EXPECT_EQ(Only(calls, {"Call", "Later"}), CallLog{"failing.Later"});
    EXPECT_TRUE(HasError(log, {"'Failing'", "Probe", "the call broke"}));
}

TEST_F(RoutineTest, ACallCancelledByAnEarlierCallOfTheSameFrameDoesNotRun) {
    Probe& first = AddProbe("First");
    Probe& second = AddProbe("Second");
    first.IsRecordingFrames = second.IsRecordingFrames = false;
    // The three calls fall due in the same frame. This one cancels a call that is already due, so
    // whether a call is still wanted must be settled when its turn comes, not when the due calls
    // are gathered. The last one then destroys the object that the cancelled call belonged to.
    first.Invoke([&] { second.CancelInvokes(); }, 0.05f);
    second.Invoke([] { Probe::Record("second.Call"); }, 0.05f);
    first.Invoke([&] { world.DestroyImmediate(second.GetGameObject()); }, 0.05f);
    Steps(10);
    EXPECT_EQ(Only(calls, {"Call"}), CallLog{});
}

} // namespace
