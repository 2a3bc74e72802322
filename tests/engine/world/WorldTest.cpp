/*
 * Steps a World frame by frame and compares the log of callback names, in exact order, with what
 * the engine promises for frames, destruction, failures, contacts, time, scenes, tags and
 * templates. A typical test adds Probe behaviours, which record their callbacks in `calls` and can
 * run a lambda from Actions inside a named callback, then clears the log, steps the world and
 * compares. The expected logs depend on the clock: the first frame of a fresh world is at time 0
 * and has a fixed step due, and the delta given to a step moves the time only when the next frame
 * begins. The small behaviours and systems declared here write to the same log where a Probe would
 * record too much.
 */
#include "engine/world/World.h"

#include "engine/log/Log.h"
#include "engine/math/Math.h"
#include "engine/object/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/time/Time.h"
#include "tests/support/Probe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <cmath>
#include <random>
#include <stdexcept>

using namespace Engine;
using namespace Engine::Testing;

namespace {

constexpr float Frame60 = 1.0f / 60.0f;

// Writes into the same log as the probes, so that a single comparison shows where the systems'
// hooks fall between the behaviours' passes.
class RecordingSystem : public WorldSystem {
public:
    void FixedStep(World&, float) override { Probe::Record("system.FixedStep"); }
    void Animate(World&, float) override { Probe::Record("system.Animate"); }
    void Render(World&) override { Probe::Record("system.Render"); }
};

// Holds references to objects of its own file, to show where they point after a build.
class Linker : public Behaviour {
public:
    Handle<GameObject> Target;
    Handle<Probe> Buddy;
    int Value = 0;
    // Sampled inside Awake, because a look at Target after the build has returned could not tell
    // whether the reference was there before the object woke.
    bool WasTargetSetInAwake = false;

    // The names given here are the keys under "fields" in scene text. For the two handles the text
    // holds the id of an object or component in the same text, as TurretTemplate does with 2 and
    // 3.
    static void Describe(RecordBuilder<Linker>& b) {
        b.Field("Target", &Linker::Target).Field("Buddy", &Linker::Buddy).Field("Value", &Linker::Value);
    }
    void Awake() override { WasTargetSetInAwake = Target.IsAlive(); }
};

// The first wait carries the routine into the next frame, so the end it then waits for is that
// frame's: started in frame 0, it records at the end of frame 1. The entry is taken by value
// because the coroutine keeps its parameters across suspensions, while a reference to the caller's
// temporary would dangle.
Routine NextFrameThenEndOfFrame(std::string entry) {
    co_await WaitForNextFrame{};
    co_await WaitForEndOfFrame{};
    Probe::Record(std::move(entry));
}

// True when one error names every one of the parts.
bool HasError(const LogCapture& log, std::initializer_list<std::string_view> parts) {
    for (const LogEntry& e : log.Entries()) {
        if (e.Level != LogLevel::Error)
            continue;
        // Starts afresh for each entry, so parts spread over two errors do not count as a match.
        // With no parts at all it stays true and the first error matches.
        bool all = true;
        for (std::string_view p : parts)
            all = all && e.Message.find(p) != std::string::npos;
        if (all)
            return true;
    }
    return false;
}

class WorldTest : public WorldFixture {
protected:
    // Scene text finds a component type by its registered name, so "Linker" must be known before a
    // template is built. The registry is global and this runs for each test, so registering the
    // same name again has to be harmless.
    WorldTest() { TypeRegistry::Global().RegisterComponent<Linker>("Linker"); }
    ~WorldTest() override {
        // The world must be gone before the count below, and the members of the base fixture would
        // be destroyed only after this body. A test may have reset it already, in which case this
        // does nothing.
        ownedWorld.reset();
        EXPECT_EQ(Object::LiveCount(), liveBefore) << "the world left objects behind";
    }

    // Indexes the top-level objects in tree order, from 0. A wrong index throws from at() and
    // fails the test instead of reading past the end.
    GameObject& Root(size_t index) { return *world.ActiveScene().Roots.at(index); }

    // Compared with the count at the end instead of with zero, so that objects alive elsewhere in
    // the process do not fail the test.
    size_t liveBefore = Object::LiveCount();
};

// One frame

TEST_F(WorldTest, AFrameRunsItsPassesInTheEngineOrder) {
    // Frame 0 queues one piece of work for each kind of wait, so that frame 1 has something to
    // show at every stage, from the fixed step to the destruction at its end.
    RecordingSystem system;
    world.AddSystem(&system);
    Probe& p = AddProbe("P");
    // Frame 0 (at 0 s) sets up what frame 1 (at 0.02 s, one fixed step due) has to run.
    p.Actions["LateUpdate"] = [](Probe& self) {
        // LateUpdate runs in frame 1 as well, where without this check it would start the routines
        // a second time.
        if (Time::FrameCount() != 0)
            return;
        self.StartRoutine(RecordAfter(WaitForNextFrame{}, "routine.NextFrame"));
        // Due at 0 + 0.01 s, which frame 1 at 0.02 s is the first to reach. The Invoke below is
        // due at the same time, and the log shows that routines are resumed before delayed calls
        // are made.
        self.StartRoutine(RecordAfter(WaitForSeconds{0.01f}, "routine.Seconds"));
        self.StartRoutine(NextFrameThenEndOfFrame("routine.EndOfFrame"));
        self.Invoke([] { Probe::Record("invoke.Call"); }, 0.01f);
    };
    // Asked for in Update, yet P still gets its LateUpdate, and its OnDisable and OnDestroy come
    // after the routine that waited for the end of the frame.
    p.Actions["Update"] = [this](Probe& self) {
        if (Time::FrameCount() == 1)
            world.Destroy(self.GetGameObject());
    };
    world.Step(0.02f);
    calls.clear();
    world.Step(0.02f);
    EXPECT_EQ(calls, (CallLog{"P.FixedUpdate", "system.FixedStep", "P.Update", "routine.NextFrame",
                              "routine.Seconds", "invoke.Call", "system.Animate", "P.LateUpdate",
                              "system.Render", "routine.EndOfFrame", "P.OnDisable", "P.OnDestroy"}));
    // The world was given the address of a local and outlives the test body, so the system has to
    // be taken out before it goes out of scope.
    world.RemoveSystem(&system);
}

TEST_F(WorldTest, FrameTimesGoToThePhaseThatSpentThemAndOnlyWhileAsked) {
    Probe& p = AddProbe("P");
    p.IsRecordingFrames = false;
    // sleep_for never returns early, so two counted frames add up to at least 6,000,000 ns in
    // Update. Only lower bounds are checked, as a busy machine may sleep much longer.
    p.Actions["Update"] = [](Probe&) { std::this_thread::sleep_for(std::chrono::milliseconds(3)); };
    FrameTimes times;
    world.Step(Frame60); // not counted: nothing asked yet
    world.SetFrameTimes(&times);
    world.Step(Frame60);
    world.Step(Frame60);
    EXPECT_EQ(times.Frames, 2u);
    EXPECT_GE(times.Nanoseconds[FrameTimes::Update], 6'000'000u) << "the sleeps were in Update";
    EXPECT_EQ(times.TotalNanoseconds() >= times.Nanoseconds[FrameTimes::Update], true);
    world.SetFrameTimes(nullptr);
    // A copy to compare with, since `times` itself is what a frame that was still being counted
    // would change.
    const FrameTimes kept = times;
    world.Step(Frame60);
    EXPECT_EQ(times.Frames, kept.Frames);
    EXPECT_EQ(times.Nanoseconds, kept.Nanoseconds);
    EXPECT_STREQ(FrameTimes::Name(FrameTimes::FixedSteps), "fixed_steps");
}

TEST_F(WorldTest, StartRunsBeforeTheFirstUpdateAndObjectsMadeInUpdateStartNextFrame) {
    Probe& maker = AddProbe("Maker");
    EXPECT_EQ(calls, (CallLog{"Maker.Awake", "Maker.OnEnable"})); // inside AddComponent
    maker.Actions["Update"] = [this](Probe&) {
        // Without the check Maker would add another object in every frame and the second log would
        // hold a third one.
        if (Time::FrameCount() == 0)
            AddProbe("Made");
    };
    calls.clear();
    world.Step(Frame60);
    // Made is woken and enabled inside AddProbe, in the middle of Maker's Update, but takes part
    // in none of this frame's passes, not even the LateUpdate that comes later.
    EXPECT_EQ(calls, (CallLog{"Maker.Start", "Maker.FixedUpdate", "Maker.Update", "Made.Awake",
                              "Made.OnEnable", "Maker.LateUpdate"}));
    calls.clear();
    world.Step(Frame60); // at 1/60 s: no fixed step due
    EXPECT_EQ(calls,
              (CallLog{"Made.Start", "Maker.Update", "Made.Update", "Maker.LateUpdate", "Made.LateUpdate"}));
}

TEST_F(WorldTest, ADisabledBehaviourStartsOnceWhenFirstEnabled) {
    Probe& p = AddProbe("P");
    // Silences FixedUpdate, Update and LateUpdate in the log only; Awake, OnEnable, Start and the
    // rest are still recorded.
    p.IsRecordingFrames = false;
    p.SetEnabled(false);
    Steps(2);
    EXPECT_EQ(calls, (CallLog{"P.Awake", "P.OnEnable", "P.OnDisable"}));
    calls.clear();
    p.SetEnabled(true);
    p.IsRecordingFrames = true;
    // This frame is at 0.033 s and runs the fixed step due at 0.02 s; the last one of the test, at
    // 0.05 s, runs the step due at 0.04 s. That is why FixedUpdate is in both logs.
    world.Step(Frame60);
    EXPECT_EQ(calls, (CallLog{"P.OnEnable", "P.Start", "P.FixedUpdate", "P.Update", "P.LateUpdate"}));
    calls.clear();
    p.SetEnabled(false);
    p.SetEnabled(true);
    world.Step(Frame60);
    // No Start here: switching off and on again repeats OnEnable, but a behaviour that has started
    // once is not started again.
    EXPECT_EQ(calls, (CallLog{"P.OnDisable", "P.OnEnable", "P.FixedUpdate", "P.Update", "P.LateUpdate"}));
}

TEST_F(WorldTest, AWaitingBehaviourStartsInTheFrameAfterWhateverLetsItStart) {
    // Each waits through quiet frames first, so that a frame with nothing new has been seen.
    struct Route {
        const char* Name;
        // Prepare holds the probe back and Release removes exactly that obstacle. Both get their
        // objects as arguments and capture nothing, so a row of the table works on the objects
        // made afresh for its round.
        std::function<void(Probe& waiting, GameObject& parent, GameObject& elsewhere)> Prepare, Release;
    };
    const Route routes[] = {
        {"its object is activated", [](Probe& w, GameObject&, GameObject&) { w.GetGameObject().SetActive(false); },
         [](Probe& w, GameObject&, GameObject&) { w.GetGameObject().SetActive(true); }},
        {"its parent is activated", [](Probe&, GameObject& p, GameObject&) { p.SetActive(false); },
         [](Probe&, GameObject& p, GameObject&) { p.SetActive(true); }},
        {"it moves out from under an inactive parent", [](Probe&, GameObject& p, GameObject&) { p.SetActive(false); },
         [](Probe& w, GameObject&, GameObject& e) { w.GetTransform().SetParent(&e.GetTransform()); }},
        {"it is enabled", [](Probe& w, GameObject&, GameObject&) { w.SetEnabled(false); },
         [](Probe& w, GameObject&, GameObject&) { w.SetEnabled(true); }},
    };
    for (const Route& route : routes) {
        SCOPED_TRACE(route.Name);
        GameObject& parent = world.CreateGameObject("Parent");
        GameObject& elsewhere = world.CreateGameObject("Elsewhere");
        Probe& waiting = AddProbe("Waiting", &parent.GetTransform());
        waiting.IsRecordingFrames = false;
        route.Prepare(waiting, parent, elsewhere);
        Steps(3);
        EXPECT_EQ(Only(Of(calls, "Waiting"), {"Start"}), CallLog{});
        route.Release(waiting, parent, elsewhere);
        // Cleared after the release, so a Start run inside Release itself would be wiped here and
        // make the comparison below fail. It has to come from the next frame.
        calls.clear();
        world.Step(Frame60);
        EXPECT_EQ(Only(calls, {"Start"}), CallLog{"Waiting.Start"});
        // The probe hangs under Elsewhere after the route that moves it and under Parent after the
        // others. Destroying both takes it along in either case, so nothing of this round is left
        // to record in the next.
        world.DestroyImmediate(parent);
        world.DestroyImmediate(elsewhere);
        calls.clear();
    }
}

TEST_F(WorldTest, DeactivationDisablesTheSubtreeAndActivationDoesNotAwakeOrStartAgain) {
    Probe& parent = AddProbe("Parent");
    Probe& child = AddProbe("Child", &parent.GetTransform());
    // A second probe on Child's object, switched off by itself. It tells apart being disabled from
    // being on an inactive object.
    Probe& off = child.GetGameObject().AddComponent<Probe>();
    off.Label = "Off";
    off.SetEnabled(false);
    for (Probe* p : {&parent, &child, &off})
        p->IsRecordingFrames = false;
    world.Step(Frame60);
    calls.clear();

    parent.GetGameObject().SetActive(false);
    // Off is not in the list: it was already disabled, so the deactivation changes nothing for it.
    EXPECT_EQ(calls, (CallLog{"Parent.OnDisable", "Child.OnDisable"}));
    EXPECT_FALSE(child.IsActiveAndEnabled());
    calls.clear();
    child.GetGameObject().SetActive(false); // already inactive in the hierarchy: nothing to tell
    parent.GetGameObject().SetActive(true);
    // Child's own switch was turned off in the meantime, so activating the parent does not bring
    // it back. Its OnEnable comes only when its own object is activated below.
    EXPECT_EQ(calls, (CallLog{"Parent.OnEnable"}));
    calls.clear();
    child.GetGameObject().SetActive(true);
    world.Step(Frame60);
    EXPECT_EQ(calls, (CallLog{"Child.OnEnable"}));
}

TEST_F(WorldTest, MovingUnderAnInactiveParentDeactivatesAndBackActivates) {
    GameObject& inactive = world.CreateGameObject("Inactive");
    inactive.SetActive(false);
    Probe& p = AddProbe("P");
    p.IsRecordingFrames = false;
    calls.clear();
    p.GetTransform().SetParent(&inactive.GetTransform());
    EXPECT_EQ(calls, (CallLog{"P.OnDisable"}));
    p.GetTransform().SetParent(nullptr);
    EXPECT_EQ(calls, (CallLog{"P.OnDisable", "P.OnEnable"}));

    // An object that was never active is woken up by its first activation.
    Probe& late = AddProbe("Late", &inactive.GetTransform());
    // The component was added while its object was inactive in the hierarchy, so not even Awake
    // has run yet.
    EXPECT_EQ(Of(calls, "Late"), CallLog{});
    late.GetTransform().SetParent(nullptr);
    EXPECT_EQ(Of(calls, "Late"), (CallLog{"Late.Awake", "Late.OnEnable"}));
}

TEST_F(WorldTest, PauseReachesEveryAwakeBehaviourAndQuitIsSentOnce) {
    AddProbe("On");
    Probe& off = AddProbe("Off");
    // Disabled after it woke, so Off still hears of pause and quit: having been woken is what
    // counts, not being enabled. The probe on Sleeping is added to an inactive object, has never
    // woken and hears nothing.
    off.SetEnabled(false);
    GameObject& sleeping = world.CreateGameObject("Sleeping");
    sleeping.SetActive(false);
    sleeping.AddComponent<Probe>();
    calls.clear();
    world.SendApplicationPause(true);
    world.SendApplicationPause(false);
    world.SendApplicationQuit();
    world.SendApplicationQuit();
    EXPECT_TRUE(world.HasQuit());
    EXPECT_EQ(calls, (CallLog{"On.OnApplicationPause(true)", "Off.OnApplicationPause(true)",
                              "On.OnApplicationPause(false)", "Off.OnApplicationPause(false)",
                              "On.OnApplicationQuit", "Off.OnApplicationQuit"}));
}

// Destruction

TEST_F(WorldTest, DestroyWaitsForTheEndOfTheFrameAndTakesTheChildren) {
    Probe& doomed = AddProbe("Doomed");
    Probe& child = AddProbe("Child", &doomed.GetTransform());
    Probe& other = AddProbe("Other");
    Handle<GameObject> doomedObject(doomed.GetGameObject());
    Handle<Probe> childProbe(child);
    doomed.Actions["Update"] = [this](Probe& self) {
        world.Destroy(self.GetGameObject());
        world.Destroy(self.GetGameObject()); // the second does nothing
        // Recorded after both requests, to show that the object does not count as destroyed while
        // the frame in which it was doomed still runs.
        Probe::Record(self.GetGameObject().IsDestroyed() ? "check.gone" : "check.still-there");
    };
    other.Actions["LateUpdate"] = [&](Probe&) {
        // Other lives on into the next frame, where `child` refers to an object that is gone, so
        // the reference may only be used in frame 0.
        if (Time::FrameCount() == 0)
            world.Destroy(child.GetGameObject()); // already queued with its parent
    };
    calls.clear();
    world.Step(Frame60);
    // Destruction goes over the tree twice: first OnDisable for parent and child, then OnDestroy
    // for both. Child's callbacks appear once although it was queued by itself as well as with its
    // parent.
    EXPECT_EQ(Only(calls, {"Update", "still-there", "gone", "LateUpdate", "OnDisable", "OnDestroy"}),
              (CallLog{"Doomed.Update", "check.still-there", "Child.Update", "Other.Update",
                       "Doomed.LateUpdate", "Child.LateUpdate", "Other.LateUpdate", "Doomed.OnDisable",
                       "Child.OnDisable", "Doomed.OnDestroy", "Child.OnDestroy"}));
    EXPECT_FALSE(doomedObject);
    EXPECT_FALSE(childProbe);
    EXPECT_EQ(world.Find("Doomed"), nullptr);
    calls.clear();
    world.Step(Frame60);
    EXPECT_EQ(calls, (CallLog{"Other.Update", "Other.LateUpdate"}));
}

TEST_F(WorldTest, DestroyImmediateIsDoneWhenItReturns) {
    Probe& now = AddProbe("Now");
    AddProbe("Kid", &now.GetTransform());
    Handle<Probe> handle(now);
    bool wasAliveInOnDestroy = false;
    // Looks through a new handle from inside OnDestroy: the object must still count as alive
    // there, so that the callback can use it, and be dead once DestroyImmediate has returned.
    now.Actions["OnDestroy"] = [&](Probe& self) { wasAliveInOnDestroy = Handle<Probe>(self).IsAlive(); };
    calls.clear();
    world.DestroyImmediate(now.GetGameObject());
    EXPECT_EQ(calls, (CallLog{"Now.OnDisable", "Kid.OnDisable", "Now.OnDestroy", "Kid.OnDestroy"}));
    EXPECT_TRUE(wasAliveInOnDestroy);
    EXPECT_FALSE(handle);
    std::vector<Probe*> found;
    // The flag includes inactive objects, so an object that had merely been switched off would be
    // found and fail the test.
    world.FindObjectsOfType(found, true);
    EXPECT_TRUE(found.empty());
    calls.clear();
    world.Step(Frame60);
    EXPECT_TRUE(calls.empty());
}

TEST_F(WorldTest, ADestroyedComponentLeavesItsObject) {
    // The labels tell apart the probes that share one object. Without a label a probe records
    // under the name of its object.
    Probe& keep = AddProbe("Holder");
    keep.Label = "Keep";
    Probe& drop = keep.GetGameObject().AddComponent<Probe>();
    drop.Label = "Drop";
    Probe& gone = keep.GetGameObject().AddComponent<Probe>();
    gone.Label = "Gone";
    keep.IsRecordingFrames = drop.IsRecordingFrames = gone.IsRecordingFrames = false;
    Handle<Probe> dropHandle(drop), goneHandle(gone);
    // Only queued, so Drop is alive until the end of the next frame. Gone is asked for later but
    // destroyed on the spot, and therefore comes first in the log.
    world.Destroy(drop);
    EXPECT_TRUE(dropHandle);
    world.DestroyImmediate(gone);
    EXPECT_FALSE(goneHandle);
    world.Step(Frame60);
    EXPECT_FALSE(dropHandle);
    EXPECT_EQ(Only(calls, {"OnDisable", "OnDestroy"}),
              (CallLog{"Gone.OnDisable", "Gone.OnDestroy", "Drop.OnDisable", "Drop.OnDestroy"}));
    EXPECT_EQ(keep.GetGameObject().GetComponent<Probe>(), &keep);
    EXPECT_EQ(keep.GetGameObject().Components().size(), 2u); // the transform and Keep

    LogCapture log;
    // A transform cannot be destroyed apart from its object. The request is refused with an error
    // that names the object, and the object and its other component live on.
    world.Destroy(keep.GetTransform());
    world.Step(Frame60);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "transform of 'Holder'"));
    EXPECT_TRUE(Handle<Probe>(keep));
}

TEST_F(WorldTest, ACallbackMayDestroyItsOwnComponentWithoutSkippingTheNext) {
    GameObject& go = world.CreateGameObject("Crowd");
    // Inactive while it is filled, so that all the probes have their labels and actions before the
    // first Awake runs.
    go.SetActive(false);
    std::vector<Probe*> probes;
    for (const char* label : {"First", "Second", "Third", "Fourth"}) {
        probes.push_back(&go.AddComponent<Probe>());
        probes.back()->Label = label;
        probes.back()->IsRecordingFrames = false;
    }
    // Second goes away while the world is walking the components of its object. It was never
    // enabled, so it gets OnDestroy without OnDisable, and the walk must still reach Third next.
    probes[1]->Actions["Awake"] = [&](Probe& self) { world.DestroyImmediate(self); };
    // Third is already inside its OnDisable when it destroys itself, so that callback must not be
    // called a second time on the way to OnDestroy.
    probes[2]->Actions["OnDisable"] = [&](Probe& self) { world.DestroyImmediate(self); };
    go.SetActive(true);
    EXPECT_EQ(calls, (CallLog{"First.Awake", "Second.Awake", "Second.OnDestroy", "Third.Awake",
                              "Fourth.Awake", "First.OnEnable", "Third.OnEnable", "Fourth.OnEnable"}));
    calls.clear();
    go.SetActive(false);
    EXPECT_EQ(calls, (CallLog{"First.OnDisable", "Third.OnDisable", "Third.OnDestroy", "Fourth.OnDisable"}));
}

// A behaviour that keeps data only, as colliders and rigid bodies are: no frame passes for it.
class Keeper : public Behaviour {
public:
    // Said in the constructor, so it holds before the world has the component to put into its
    // passes. The callbacks below are final so that a derived class cannot write one that would
    // then never be called.
    Keeper() { TakeNoFrameCallbacks(); }
    void FixedUpdate() final {}
    void Update() final {}
    void LateUpdate() final {}
    void OnEnable() override { Probe::Record("Keeper.OnEnable"); }
    void OnDisable() override { Probe::Record("Keeper.OnDisable"); }
    void OnApplicationPause(bool) override { Probe::Record("Keeper.OnApplicationPause"); }
};

TEST_F(WorldTest, ABehaviourThatTakesNoFrameCallbacksStillHearsItsOtherOnesAndLeavesSoundly) {
    GameObject& go = world.CreateGameObject("Mixed");
    Probe& first = go.AddComponent<Probe>();
    first.Label = "First";
    Keeper& keeper = go.AddComponent<Keeper>();
    Probe& second = go.AddComponent<Probe>();
    second.Label = "Second";
    world.Step(0.02f);
    world.SendApplicationPause(true);
    // Labelled after their Awake and OnEnable, which name the object.
    EXPECT_EQ(calls, (CallLog{"Mixed.Awake", "Mixed.OnEnable", "Keeper.OnEnable", "Mixed.Awake",
                              "Mixed.OnEnable", "First.Start", "Second.Start", "First.FixedUpdate",
                              "Second.FixedUpdate", "First.Update", "Second.Update", "First.LateUpdate",
                              "Second.LateUpdate", "First.OnApplicationPause(true)",
                              "Keeper.OnApplicationPause", "Second.OnApplicationPause(true)"}));
    // Gone in the middle of a pass: the passes go on over what is left.
    first.Actions["Update"] = [this, gone = Handle<Keeper>(&keeper)](Probe&) {
        // This action runs again in the second frame, when Keeper is gone. The handle then gives
        // null, where a captured reference would dangle.
        if (Keeper* k = gone.Get())
            world.Destroy(*k);
    };
    calls.clear();
    world.Step(0.02f);
    world.Step(0.02f);
    // Keeper.OnDisable comes after the last LateUpdate of the first frame: the request made in
    // Update is carried out at the end of that frame. The second frame then runs over the
    // remaining two in unchanged order.
    EXPECT_EQ(calls, (CallLog{"First.FixedUpdate", "Second.FixedUpdate", "First.Update", "Second.Update",
                              "First.LateUpdate", "Second.LateUpdate", "Keeper.OnDisable",
                              "First.FixedUpdate", "Second.FixedUpdate", "First.Update", "Second.Update",
                              "First.LateUpdate", "Second.LateUpdate"}));
}

// Behaviours that each write only some of the frame callbacks, leaving the others as Behaviour has
// them; the execution order is set per object.
class UpdateOnly : public Behaviour {
public:
    // Lower values go first, and equal ones go by creation. The tests set it after AddComponent
    // has returned, so the world must not fix a behaviour's place in the order while adding it.
    int Order = 0;
    int ExecutionOrder() const override { return Order; }
    void Update() override { Probe::Record(Name() + ".Update"); }
};
class LateOnly : public Behaviour {
public:
    // Keeps the default execution order, so in LateUpdate these objects come in the order they
    // were made, whatever Order an UpdateOnly on the same object has.
    void LateUpdate() override { Probe::Record(Name() + ".LateUpdate"); }
};
// Gets its LateUpdate from a base class that is not Behaviour itself. An inherited callback must
// count as written just like one of its own.
class FixedAndLate : public LateOnly {
public:
    void FixedUpdate() override { Probe::Record(Name() + ".FixedUpdate"); }
};
// Writes none of the frame callbacks. It is there to be left out of every pass without disturbing
// its neighbours.
class Silent : public Behaviour {};

TEST_F(WorldTest, EachPassCallsTheBehavioursThatWriteItsCallbackInOrderFrameAfterFrame) {
    // Left out of a pass once found to keep the default: what is called, and in which order, is
    // the same in the first frame (which finds out), in later ones and for behaviours added later.
    world.CreateGameObject("A").AddComponent<UpdateOnly>();
    world.CreateGameObject("B").AddComponent<LateOnly>();
    world.CreateGameObject("C").AddComponent<FixedAndLate>();
    world.CreateGameObject("D").AddComponent<Silent>();
    world.CreateGameObject("E").AddComponent<UpdateOnly>();
    // One frame, pass by pass: FixedUpdate, Update, LateUpdate. D is Silent and does not appear.
    const CallLog frame{"C.FixedUpdate", "A.Update", "E.Update", "B.LateUpdate", "C.LateUpdate"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        calls.clear();
        world.Step(0.02f);
        EXPECT_EQ(calls, frame);
    }
    // A newcomer that goes first, another that goes last, and one like those already trimmed.
    world.CreateGameObject("F").AddComponent<UpdateOnly>().Order = -1;
    world.CreateGameObject("G").AddComponent<FixedAndLate>();
    world.CreateGameObject("H").AddComponent<UpdateOnly>().Order = 1;
    // In Update the order decides first: F with -1 goes ahead of A and E with 0, and H with 1 goes
    // last. In the other passes all orders are equal, so G follows C because it was made later.
    const CallLog later{"C.FixedUpdate", "G.FixedUpdate", "F.Update",     "A.Update",     "E.Update",
                        "H.Update",      "B.LateUpdate",  "C.LateUpdate", "G.LateUpdate"};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        calls.clear();
        world.Step(0.02f);
        EXPECT_EQ(calls, later);
    }
    // Disabled and enabled again, a trimmed behaviour is still called where it belongs.
    Root(0).SetActive(false);
    calls.clear();
    world.Step(0.02f);
    Root(0).SetActive(true);
    world.Step(0.02f);
    // Two frames in one log. The first has no A.Update, as Root(0) is A and was inactive; in the
    // second A is back in its old place between F and E, not at the end.
    EXPECT_EQ(calls, (CallLog{"C.FixedUpdate", "G.FixedUpdate", "F.Update", "E.Update", "H.Update",
                              "B.LateUpdate", "C.LateUpdate", "G.LateUpdate", "C.FixedUpdate",
                              "G.FixedUpdate", "F.Update", "A.Update", "E.Update", "H.Update",
                              "B.LateUpdate", "C.LateUpdate", "G.LateUpdate"}));
}

TEST_F(WorldTest, TheBehavioursLeftAfterDestructionsKeepTheirOrderInEveryPass) {
    // A few and many at once are tidied away differently; the passes must come out the same.
    for (const int dying : {1, 3, 40}) {
        SCOPED_TRACE(dying);
        std::vector<UpdateOnly*> updating;
        std::vector<Handle<GameObject>> doomed;
        CallLog expected;
        for (int i = 0; i < 60; ++i) {
            GameObject& go = world.CreateGameObject("U" + std::to_string(i));
            UpdateOnly& u = go.AddComponent<UpdateOnly>();
            // Spreads the orders over -2 to 2 so that neighbours in creation differ: i = 0, 1, 2,
            // 3, 4 give -2, 0, 2, -1, 1, and 5 starts again at -2. The order of calls is therefore
            // far from the order of creation.
            u.Order = (i * 7) % 5 - 2;
            go.AddComponent<LateOnly>();
            updating.push_back(&u);
        }
        world.Step(0.02f);
        // Which die: every third from the start, and one made this frame that never ran.
        std::vector<std::pair<int, std::string>> survivors;
        // The key Order * 1000 + i sorts by order first and by creation second, as i stays below
        // 1000: U5 with order -2 gets -1995, U1 with order 0 gets 1 and U2 with order 2 gets 2002.
        for (int i = 0; i < 60; ++i) {
            // There are 20 multiples of 3 below 60. With dying at 1 only U0 goes, at 3 U0, U3 and
            // U6 go, and at 40 the limit is not reached and all 20 go.
            if (i % 3 == 0 && static_cast<int>(doomed.size()) < dying)
                doomed.emplace_back(&updating[i]->GetGameObject());
            else
                survivors.emplace_back(updating[i]->Order * 1000 + i, updating[i]->Name());
        }
        // Ones made and destroyed inside the frame, before they ever joined the passes.
        Probe& maker = AddProbe("Maker");
        maker.IsRecordingFrames = false;
        maker.Actions["Update"] = [this](Probe& self) {
            self.Actions.erase("Update");
            GameObject& brief = world.CreateGameObject("Brief");
            brief.AddComponent<UpdateOnly>();
            world.Destroy(brief);
            GameObject& briefer = world.CreateGameObject("Briefer");
            briefer.AddComponent<UpdateOnly>();
            world.DestroyImmediate(briefer);
        };
        // Maker is doomed with the others but still gets the Update of the coming frame, where it
        // makes its two brief objects, because the queue is emptied only at the end of that frame.
        doomed.emplace_back(&maker.GetGameObject());
        // And a component destroyed off a surviving object.
        world.Destroy(*updating[1]->GetGameObject().GetComponent<LateOnly>());
        for (auto& h : doomed)
            world.Destroy(*h.Get());
        world.Step(0.02f);
        std::sort(survivors.begin(), survivors.end());
        for (auto& [key, name] : survivors)
            expected.push_back(name + ".Update");
        // LateOnly keeps the default order, so LateUpdate goes by index and not by the sorted
        // survivors. U1 is left out because its LateOnly was destroyed although the object
        // survived.
        for (int i = 0; i < 60; ++i)
            if (std::find_if(survivors.begin(), survivors.end(),
                             [&](auto& s) { return s.second == "U" + std::to_string(i); }) != survivors.end() &&
                i != 1)
                expected.push_back("U" + std::to_string(i) + ".LateUpdate");
        calls.clear();
        world.Step(0.02f);
        EXPECT_EQ(calls, expected);
        // The next round uses the names U0 to U59 again and looks objects up by name, so none of
        // this round's may remain.
        for (auto& [key, name] : survivors)
            world.DestroyImmediate(*world.Find(name));
        world.Step(0.02f);
        calls.clear();
    }
}

TEST_F(WorldTest, WhatDestructionCallbacksHangUnderTheDyingTreeGoesWithIt) {
    Probe& dying = AddProbe("Dying");
    Probe& child = AddProbe("Child", &dying.GetTransform());
    dying.IsRecordingFrames = child.IsRecordingFrames = false;
    // Spark is created when its parent is already being destroyed. It must still live a complete
    // life, from Awake to OnDestroy, and not be left behind without its parent.
    dying.Actions["OnDisable"] = [this](Probe& self) { AddProbe("Spark", &self.GetTransform()); };
    dying.Actions["OnDestroy"] = [](Probe& self) {
        // AddComponent returns a reference, so even for a dying object it has to give the caller
        // something that Label can be written to.
        self.GetGameObject().AddComponent<Probe>().Label = "Added";
    };
    child.Actions["OnDestroy"] = [](Probe& self) {
        self.GetTransform().SetParent(nullptr);
    }; // trying to escape
    world.Destroy(dying.GetGameObject());
    Steps(2);
    EXPECT_EQ(Of(calls, "Spark"),
              (CallLog{"Spark.Awake", "Spark.OnEnable", "Spark.OnDisable", "Spark.OnDestroy"}));
    EXPECT_EQ(Of(calls, "Added"), CallLog{}) << "a dying object takes no new behaviour";
    // Searched by Transform and not by Probe, because every object has one: an empty result means
    // that no object is left at all, not just no probe.
    std::vector<Transform*> left;
    world.FindObjectsOfType(left, true);
    EXPECT_TRUE(left.empty());
    EXPECT_TRUE(world.ActiveScene().Roots.empty());
}

TEST_F(WorldTest, ObjectsMadeByDestructionCallbacksGoWithTheirScene) {
    ASSERT_TRUE(assets.AddScene("Next", R"({"objects": []})"));
    Probe& spawner = AddProbe("Spawner");
    spawner.IsRecordingFrames = false;
    // Two generations: Debris is made while the old scene is being destroyed, and Dust while
    // Debris is. Destroying only what was there at the start would leave one of them behind in the
    // new scene.
    spawner.Actions["OnDestroy"] = [this](Probe&) {
        Probe& debris = AddProbe("Debris");
        debris.Actions["OnDestroy"] = [this](Probe&) { AddProbe("Dust"); };
    };
    world.LoadScene("Next");
    Steps(2);
    EXPECT_EQ(Of(calls, "Dust"),
              (CallLog{"Dust.Awake", "Dust.OnEnable", "Dust.OnDisable", "Dust.OnDestroy"}));
    std::vector<Probe*> left;
    world.FindObjectsOfType(left, true);
    EXPECT_TRUE(left.empty());

    // A chain that never ends is cut, with an error, instead of hanging the load.
    std::function<void(Probe&)> respawn = [&](Probe&) { AddProbe("Phoenix").Actions["OnDestroy"] = respawn; };
    // The function captures itself by reference, so that each Phoenix hands the same action to its
    // successor. The variable has to outlive the step that runs the chain, which it does as a
    // local of this test.
    AddProbe("Phoenix").Actions["OnDestroy"] = respawn;
    LogCapture log;
    world.LoadScene("Next");
    world.Step(Frame60);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "keep creating objects"));
    world.FindObjectsOfType(left, true);
    EXPECT_TRUE(left.empty());
}

TEST_F(WorldTest, TearingTheWorldDownDestroysEverythingWithItsCallbacks) {
    Probe& kept = AddProbe("Kept");
    // Moves Kept to the kept scene. In the log below it therefore goes after Plain, though it was
    // made first.
    world.DontDestroyOnLoad(kept.GetGameObject());
    AddProbe("Plain");
    // Runs while the world is being torn down, so the world must still accept new objects at that
    // point and destroy them as well.
    kept.Actions["OnDestroy"] = [this](Probe&) { AddProbe("Late"); };
    calls.clear();
    ownedWorld.reset();
    EXPECT_EQ(Only(calls, {"OnDestroy"}), (CallLog{"Plain.OnDestroy", "Kept.OnDestroy", "Late.OnDestroy"}));
}

// Failures in callbacks

class CallbackFailureTest : public WorldTest, public testing::WithParamInterface<const char*> {};

// Runs once for each callback name in the list below. The name is at once the key into Actions, a
// text the error must contain and the ending of the entries counted for Next.
TEST_P(CallbackFailureTest, IsLoggedWithObjectComponentAndMessageAndTheFrameGoesOn) {
    const std::string callback = GetParam();
    LogCapture log;
    GameObject& root = world.CreateGameObject("Root");
    GameObject& holder = world.CreateGameObject("Holder", &root.GetTransform());
    holder.SetActive(false); // so the probes are set up before their Awake
    Probe& failing = holder.AddComponent<Probe>();
    failing.Label = "Failing";
    Probe& next = holder.AddComponent<Probe>();
    next.Label = "Next";
    // The name is captured by copy and put into the message, so the error found is known to come
    // from this callback and not from another failure.
    failing.Actions[callback] = [callback](Probe&) { throw std::runtime_error("boom in " + callback); };
    Handle<GameObject> handle(holder);

    holder.SetActive(true);
    world.Step(0.02f);
    world.Step(0.02f);
    world.Destroy(holder);
    world.Step(0.02f);

    EXPECT_TRUE(HasError(log, {"Root/Holder", "Probe", callback, "boom in " + callback}))
        << (log.Entries().empty() ? "nothing logged" : log.Entries().front().Message);
    const bool isFrameCallback =
        callback == "FixedUpdate" || callback == "Update" || callback == "LateUpdate";
    // The frames are at 0, 0.02 and 0.04 s with one fixed step each, which gives 3 calls for a
    // frame callback and 1 for the others. Next comes right after the failing probe, so a pass cut
    // short by the exception would lower its count.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Next." + callback), isFrameCallback ? 3 : 1);
    EXPECT_FALSE(handle) << "destruction did not complete";
}

INSTANTIATE_TEST_SUITE_P(EveryCallback, CallbackFailureTest,
                         testing::Values("Awake", "OnEnable", "Start", "FixedUpdate", "Update", "LateUpdate",
                                         "OnDisable", "OnDestroy"));

// A component whose Awake fails the way an allocation far too large does.
class AwakeFailingProbe : public Probe {
public:
    // The base is called first, so that Awake gets into the log before the exception. The test
    // relies on that entry to see that Awake was tried once and not again.
    void Awake() override {
        Probe::Awake();
        throw std::length_error("cannot create std::vector larger than max_size()");
    }
};

TEST_F(WorldTest, ABehaviourWhoseAwakeThrowsIsRemovedWithAnErrorAndGetsNoOtherCallback) {
    LogCapture log;
    // Woken with its batch (an object activated) and on its own (added to an active object).
    GameObject& batch = world.CreateGameObject("Batch");
    batch.SetActive(false);
    // Left without a label, so its callbacks are logged as Batch and can be told from those of
    // Neighbour on the same object.
    batch.AddComponent<AwakeFailingProbe>();
    Probe& neighbour = batch.AddComponent<Probe>();
    neighbour.Label = "Neighbour";
    batch.SetActive(true);
    GameObject& single = world.CreateGameObject("Single");
    single.AddComponent<AwakeFailingProbe>();
    Steps(3);
    // Switching the object off and on, and the contact sent after that, are chances to call the
    // failed component again if it had been only half removed.
    batch.SetActive(false);
    batch.SetActive(true);
    Collider& other = world.CreateGameObject("Other").AddComponent<Collider>();
    world.SendTrigger(World::Contact::Enter, batch, other);

    for (const char* name : {"Batch", "Single"}) {
        EXPECT_EQ(Of(calls, name), (CallLog{std::string(name) + ".Awake", std::string(name) + ".OnDestroy"}))
            << "OnDestroy undoes what Awake did before it failed; nothing else runs";
        EXPECT_TRUE(HasError(log, {std::string("'") + name + "'", "AwakeFailingProbe", "Awake",
                                   "larger than max_size()", "; the component is removed"}))
            << name;
    }
    EXPECT_EQ(batch.GetComponent<AwakeFailingProbe>(), nullptr);
    EXPECT_EQ(single.GetComponent<AwakeFailingProbe>(), nullptr);
    EXPECT_EQ(Only(Of(calls, "Neighbour"), {"Awake", "Start", "OnTriggerEnter"}),
              (CallLog{"Neighbour.Awake", "Neighbour.Start", "Neighbour.OnTriggerEnter"}))
        << "the rest of the object carries on";
}

// Contacts

TEST_F(WorldTest, TriggerCallbacksReachDisabledBehavioursOfActiveObjects) {
    GameObject& receiver = world.CreateGameObject("Receiver");
    // Inactive until the probes are set up, so that each has its label when it wakes.
    receiver.SetActive(false);
    Probe& on = receiver.AddComponent<Probe>();
    on.Label = "On";
    Probe& off = receiver.AddComponent<Probe>();
    off.Label = "Off";
    Probe& failing = receiver.AddComponent<Probe>();
    failing.Label = "Failing";
    // The probe records the callback before it runs the action, so Failing is in the log although
    // it throws, and the exception must not keep the Stay that follows from being delivered.
    failing.Actions["OnTriggerEnter"] = [](Probe&) { throw std::runtime_error("trigger broke"); };
    receiver.SetActive(true);
    off.SetEnabled(false);
    Collider& other = world.CreateGameObject("Other").AddComponent<Collider>();
    other.IsTrigger = true;
    calls.clear();

    LogCapture log;
    world.SendTrigger(World::Contact::Enter, receiver, other);
    world.SendTrigger(World::Contact::Stay, receiver, other);
    EXPECT_EQ(calls, (CallLog{"On.OnTriggerEnter", "Off.OnTriggerEnter", "Failing.OnTriggerEnter",
                              "On.OnTriggerStay", "Off.OnTriggerStay", "Failing.OnTriggerStay"}));
    EXPECT_TRUE(HasError(log, {"'Receiver'", "Probe", "OnTriggerEnter", "trigger broke"}));

    calls.clear();
    // Disabling a behaviour does not keep contacts from it, but deactivating its object does, even
    // for the Exit of a contact whose Enter was delivered.
    receiver.SetActive(false);
    world.SendTrigger(World::Contact::Exit, receiver, other);
    EXPECT_EQ(Only(calls, {"OnTriggerExit"}), CallLog{});
}

TEST_F(WorldTest, AContactGoesToTheBehavioursThereWhenItWasSentEvenWhenCallbacksChangeThem) {
    GameObject& receiver = world.CreateGameObject("Receiver");
    GameObject& bystander = world.CreateGameObject("Bystander");
    std::vector<Probe*> probes;
    for (const char* label : {"First", "Second", "Third", "Fourth"}) {
        probes.push_back(&receiver.AddComponent<Probe>());
        probes.back()->Label = label;
    }
    bystander.AddComponent<Probe>().Label = "Bystander";
    bystander.AddComponent<Probe>().Label = "Onlooker";
    Collider& other = world.CreateGameObject("Other").AddComponent<Collider>();
    Collision hit;
    hit.Other = &other;
    // First destroys Second at once, adds a latecomer and sends a contact of its own to another
    // object in the middle of the receiver's dispatch; Third destroys itself.
    probes[0]->Actions["OnTriggerEnter"] = [&](Probe&) {
        // Second is destroyed before its turn and must be skipped, although it was among the
        // receivers when the contact was sent.
        world.DestroyImmediate(*probes[1]);
        // Joins too late for the contact under way, but is an ordinary receiver of the collision
        // sent further down.
        receiver.AddComponent<Probe>().Label = "Latecomer";
        // A dispatch inside a dispatch. The receivers still to be called for the outer contact
        // must survive it, which Third and Fourth show by coming after Bystander and Onlooker.
        world.SendTrigger(World::Contact::Stay, bystander, other);
    };
    probes[2]->Actions["OnTriggerEnter"] = [&](Probe& self) { world.DestroyImmediate(self); };
    calls.clear();

    world.SendTrigger(World::Contact::Enter, receiver, other);
    EXPECT_EQ(Only(calls, {"OnTriggerEnter", "OnTriggerStay"}),
              (CallLog{"First.OnTriggerEnter", "Bystander.OnTriggerStay", "Onlooker.OnTriggerStay",
                       "Third.OnTriggerEnter", "Fourth.OnTriggerEnter"}));

    calls.clear();
    // probes[1] points to a component that is gone by now, so First must not run its action a
    // second time.
    probes[0]->Actions.erase("OnTriggerEnter");
    // The collider goes away in the middle of the collision, yet Latecomer after Fourth still
    // hears of it. The trigger sent next, with the same dead collider, is dropped before it
    // reaches anyone.
    probes[3]->Actions["OnCollisionEnter"] = [&](Probe&) { world.DestroyImmediate(other.GetGameObject()); };
    world.SendCollision(World::Contact::Enter, receiver, hit);
    world.SendTrigger(World::Contact::Enter, receiver, other);
    EXPECT_EQ(Only(calls, {"OnCollisionEnter", "OnTriggerEnter"}),
              (CallLog{"First.OnCollisionEnter", "Fourth.OnCollisionEnter", "Latecomer.OnCollisionEnter"}))
        << "a trigger whose other collider is gone reaches no one";
}

// Time

TEST_F(WorldTest, FixedStepsRunFiftyTimesASecondWhateverTheFrameRate) {
    Probe& p = AddProbe("P");
    p.IsRecordingFrames = false;
    int fixedSteps = 0;
    float deltaInFixedUpdate = 0, deltaInUpdate = 0;
    p.Actions["FixedUpdate"] = [&](Probe&) {
        ++fixedSteps;
        // Inside FixedUpdate the delta is the fixed step, while in Update it is the frame's. Both
        // are sampled in the same frames to show that it switches back.
        deltaInFixedUpdate = Time::DeltaTime();
    };
    p.Actions["Update"] = [&](Probe&) { deltaInUpdate = Time::DeltaTime(); };

    EXPECT_FLOAT_EQ(world.GetClock().FixedDeltaTime, 0.02f);
    Steps(60); // frames at 0 .. 59/60 s
    // The last of the 60 frames is at 0.983 s, so the steps at 0, 0.02 up to 0.98 s have run,
    // which makes 50.
    EXPECT_EQ(fixedSteps, 50);
    EXPECT_FLOAT_EQ(deltaInFixedUpdate, 0.02f);
    EXPECT_FLOAT_EQ(deltaInUpdate, Frame60);
    Steps(540);
    // Now 600 frames, the last at 9.983 s, give steps from 0 to 9.98 s. The tolerance of one
    // allows for the error that adds up when 1/60 is summed as a float.
    EXPECT_NEAR(fixedSteps, 500, 1);

    // At 200 frames a second most frames have no fixed step.
    fixedSteps = 0;
    Steps(200, 0.005f);
    EXPECT_NEAR(fixedSteps, 50, 1);
}

TEST_F(WorldTest, ALongFrameIsCappedAndSoAreItsFixedSteps) {
    Probe& p = AddProbe("P");
    p.IsRecordingFrames = false;
    int fixedSteps = 0;
    float deltaInUpdate = 0;
    p.Actions["FixedUpdate"] = [&](Probe&) { ++fixedSteps; };
    p.Actions["Update"] = [&](Probe&) { deltaInUpdate = Time::DeltaTime(); };
    world.Step(5.0f);
    EXPECT_FLOAT_EQ(deltaInUpdate, 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(world.GetClock().DeltaTime, 1.0f / 3.0f);
    fixedSteps = 0;
    world.Step(5.0f);
    // The first long frame was itself at time 0; its delta, cut from 5 s to 1/3 s, shows in the
    // time only now.
    EXPECT_NEAR(world.GetClock().Now, 1.0 / 3.0, 1e-6);
    EXPECT_EQ(fixedSteps, 16); // the steps at 0.02 .. 0.32 s

    const double before = world.GetClock().Now;
    world.Step(std::nanf(""));
    world.Step(-1.0f);
    EXPECT_EQ(world.GetClock().DeltaTime, 0.0f);
    world.Step(Frame60);
    // The 1/3 s added since `before` is the capped delta of the second long frame. It was counted
    // when the NaN frame began; that frame and the one with -1 then added nothing.
    EXPECT_NEAR(world.GetClock().Now, before + 1.0 / 3.0, 1e-6) << "the bad deltas counted as zero";

    LogCapture log;
    // With a step of zero the fixed steps could never catch up with the frame. This value and NaN
    // are each refused with an error, and the old step stays in force.
    world.SetFixedDeltaTime(0.0f);
    world.SetFixedDeltaTime(std::nanf(""));
    EXPECT_EQ(log.Count(LogLevel::Error, "fixed step"), 2);
    EXPECT_FLOAT_EQ(world.GetClock().FixedDeltaTime, 0.02f);
    world.SetFixedDeltaTime(0.01f);
    EXPECT_FLOAT_EQ(world.GetClock().FixedDeltaTime, 0.01f);
}

TEST_F(WorldTest, TheTimeScaleStopsOrSlowsGameTimeWhileFramesAndRealTimeGoOn) {
    struct DeltaSystem : WorldSystem {
        // Starts at a value that no frame passes, so that the 0 expected later proves Animate was
        // called and not merely left out.
        float Animated = -1;
        int FixedSteps = 0;
        void FixedStep(World&, float) override { ++FixedSteps; }
        void Animate(World&, float dt) override { Animated = dt; }
    } system;
    world.AddSystem(&system);
    Probe& p = AddProbe("P");
    p.IsRecordingFrames = false;
    int updates = 0, frameWaits = 0;
    p.Actions["Update"] = [&](Probe&) { ++updates; };
    Steps(6); // 0.1 s
    world.SetTimeScale(0);
    Steps(1); // the first frame at scale 0 begins at 0.1 s and runs the step due then
    const double gameBefore = world.GetClock().Now;
    EXPECT_NEAR(gameBefore, 0.1, 1e-6);
    // Both this wait and the Invoke after it are due at 0.1 + 0.05 = 0.15 s of game time, which
    // does not come while the scale is 0.
    p.StartRoutine(RecordAfter(WaitForSeconds{0.05f}, "routine.Seconds"));
    p.Invoke([] { Probe::Record("invoke.Call"); }, 0.05f);
    // The counter is a parameter and not a capture: a coroutine keeps its parameters, but captures
    // belong to the lambda object, a temporary that is gone by the time the routine is resumed.
    p.StartRoutine([](int& count) -> Routine {
        for (;;) {
            co_await WaitForNextFrame{};
            ++count;
        }
    }(frameWaits));
    // Reset only after the first frame at scale 0, since that one still ran a fixed step and an
    // Update that do not belong to the count.
    system.FixedSteps = 0;
    updates = 0;
    calls.clear();
    Steps(60);
    EXPECT_NEAR(world.GetClock().Now, gameBefore, 1e-9) << "game time stood still";
    EXPECT_EQ(world.GetClock().DeltaTime, 0.0f);
    EXPECT_EQ(system.Animated, 0.0f);
    EXPECT_EQ(system.FixedSteps, 0);
    EXPECT_TRUE(calls.empty()) << "no timed wait or delayed call came due";
    EXPECT_EQ(updates, 60) << "frames go on";
    EXPECT_EQ(frameWaits, 60);
    // 6 + 1 + 60 = 67 frames have run, and the last began after the deltas of the 66 before it.
    EXPECT_NEAR(world.GetClock().UnscaledNow, 66 * Frame60, 1e-5) << "real time went on";
    EXPECT_FLOAT_EQ(world.GetClock().UnscaledDeltaTime, Frame60);

    world.SetTimeScale(0.5f);
    Steps(6); // 0.05 s of game time
    EXPECT_FLOAT_EQ(world.GetClock().DeltaTime, Frame60 * 0.5f);
    EXPECT_FLOAT_EQ(Time::TimeScale(), 0.5f);
    // The six frames begin at 0.1 to 0.142 s, because each adds 1/120 s and the first starts where
    // time stood still. They pass the steps due at 0.12 and 0.14 s.
    EXPECT_EQ(system.FixedSteps, 2);
    Steps(2); // past 0.15 s
    EXPECT_EQ(calls, (CallLog{"routine.Seconds", "invoke.Call"}));

    LogCapture log;
    world.SetTimeScale(-1);
    world.SetTimeScale(std::nanf(""));
    EXPECT_EQ(log.Count(LogLevel::Error, "time scale"), 2);
    EXPECT_EQ(world.TimeScale(), 0.5f);
    // 0.2 s at scale 100 would be 20 s of game time. The cap applies after scaling, so the delta
    // comes out as 1/3 s.
    world.SetTimeScale(100);
    world.Step(0.2f);
    world.Step(0.2f);
    EXPECT_FLOAT_EQ(world.GetClock().DeltaTime, 1.0f / 3.0f) << "a fast-forward is capped like a long frame";
    world.RemoveSystem(&system);
}

// Scenes

constexpr const char* LayeredScene = R"({"objects": [
  {"name": "A", "components": [{"type": "Probe"}, {"type": "Probe", "enabled": false, "fields": {"Label": "A-off"}}],
   "children": [{"name": "A1", "components": [{"type": "Probe"}]}]},
  {"name": "B", "components": [{"type": "Probe"}]},
  {"name": "Sleeper", "active": false, "components": [{"type": "Probe"}],
   "children": [{"name": "Sleeper1", "components": [{"type": "Probe"}]}]}
]})";

TEST_F(WorldTest, ASceneIsCreatedWholeBeforeAnythingStarts) {
    ASSERT_TRUE(assets.AddScene("Layered", LayeredScene));
    ASSERT_TRUE(world.LoadScene("Layered"));
    EXPECT_TRUE(world.IsSceneLoadPending());
    EXPECT_TRUE(calls.empty()) << "the load completes at the start of the next frame";
    world.Step(Frame60);
    EXPECT_FALSE(world.IsSceneLoadPending());
    // Each stage is finished for the whole scene before the next begins, and goes down the tree
    // parent first. A-off wakes but is neither enabled nor started, and its entry already bears
    // the label from the text, so fields are filled in before Awake.
    EXPECT_EQ(Only(calls, {"Awake", "OnEnable", "Start", "Update"}),
              (CallLog{"A.Awake", "A-off.Awake", "A1.Awake", "B.Awake", "A.OnEnable", "A1.OnEnable",
                       "B.OnEnable", "A.Start", "A1.Start", "B.Start", "A.Update", "A1.Update", "B.Update"}));

    calls.clear();
    GameObject& sleeper = Root(2);
    ASSERT_EQ(sleeper.Name(), "Sleeper");
    sleeper.SetActive(true);
    // Sleeper1 was not switched off itself, only hidden by its parent, so it wakes together with
    // it, in the same order of stages as in a fresh scene.
    EXPECT_EQ(calls, (CallLog{"Sleeper.Awake", "Sleeper1.Awake", "Sleeper.OnEnable", "Sleeper1.OnEnable"}));
    calls.clear();
    world.Step(Frame60);
    EXPECT_EQ(Only(calls, {"Start"}), (CallLog{"Sleeper.Start", "Sleeper1.Start"}));
}

TEST_F(WorldTest, LoadingASceneReplacesTheOldOneButKeepsWhatWasMarked) {
    ASSERT_TRUE(assets.AddScene("First", R"({"objects": [
      {"name": "Keeper", "components": [{"type": "Probe", "fields": {"Counter": 7}}]},
      {"name": "Old", "components": [{"type": "Probe"}], "children": [{"name": "OldChild", "components": [{"type": "Probe"}]}]}
    ]})"));
    ASSERT_TRUE(
        assets.AddScene("Second", R"({"objects": [{"name": "New", "components": [{"type": "Probe"}]}]})"));
    ASSERT_TRUE(world.LoadSceneNow("First"));
    world.Step(Frame60);
    Probe* keeper = world.Find("Keeper")->GetComponent<Probe>();
    world.DontDestroyOnLoad(keeper->GetGameObject());
    // Started in the first scene and due after it is gone, to show that a kept object takes its
    // running routines along.
    keeper->StartRoutine(RecordAfter(WaitForSeconds{0.1f}, "keeper.Routine"));
    Handle<Probe> keeperHandle(keeper);
    Handle<GameObject> old(world.Find("Old"));
    Handle<Probe> oldChild(world.Find("Old/OldChild")->GetComponent<Probe>());
    ASSERT_TRUE(oldChild);

    calls.clear();
    ASSERT_TRUE(world.LoadScene("Second"));
    EXPECT_TRUE(old) << "nothing changes before the next frame";
    world.Step(Frame60);
    EXPECT_FALSE(old);
    EXPECT_FALSE(oldChild);
    // The old scene is destroyed completely before the first Awake of the new one. Keeper appears
    // nowhere in this list: it is neither disabled nor started again by the move.
    EXPECT_EQ(Only(calls, {"Awake", "OnEnable", "Start", "OnDisable", "OnDestroy"}),
              (CallLog{"Old.OnDisable", "OldChild.OnDisable", "Old.OnDestroy", "OldChild.OnDestroy",
                       "New.Awake", "New.OnEnable", "New.Start"}));
    ASSERT_TRUE(keeperHandle);
    EXPECT_EQ(keeperHandle->Counter, 7);
    EXPECT_TRUE(keeperHandle->GetGameObject().GetScene().IsKeptScene);
    EXPECT_EQ(Of(Only(calls, {"Update"}), "Keeper"), CallLog{"Keeper.Update"});
    // The routine was started at 0 s and is due at 0.1 s. The frame that loaded the scene was at
    // 1/60 s, and these six reach 7/60 = 0.117 s.
    Steps(6);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "keeper.Routine"), 1) << "its routine kept running";

    std::vector<Scene*> scenes = world.LoadedScenes();
    ASSERT_EQ(scenes.size(), 2u);
    // The kept scene comes first in the list and the active one after it. Searches go through the
    // scenes in the same order.
    EXPECT_TRUE(scenes[0]->IsKeptScene);
    EXPECT_EQ(scenes[1]->Name, "Second");
    EXPECT_EQ(&world.ActiveScene(), scenes[1]);
}

TEST_F(WorldTest, LoadingAMissingSceneChangesNothing) {
    ASSERT_TRUE(
        assets.AddScene("Real", R"({"objects": [{"name": "New", "components": [{"type": "Probe"}]}]})"));
    Probe& here = AddProbe("Here");
    Handle<Probe> handle(here);
    LogCapture log;
    // A missing scene is refused when it is asked for, not in the next frame, so no load is
    // pending and the current scene is untouched.
    EXPECT_FALSE(world.LoadScene("Nowhere"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "'Nowhere'"));
    EXPECT_FALSE(world.IsSceneLoadPending());
    EXPECT_FALSE(world.LoadSceneNow("Nowhere"));
    world.Step(Frame60);
    EXPECT_TRUE(handle);
    EXPECT_EQ(Only(calls, {"OnDestroy"}), CallLog{});

    // A failed request leaves an earlier one in place.
    ASSERT_TRUE(world.LoadScene("Real"));
    EXPECT_FALSE(world.LoadScene("Nowhere"));
    world.Step(Frame60);
    // Here went away and New has come, so Real was loaded although a later request failed.
    EXPECT_FALSE(handle);
    EXPECT_NE(world.Find("New"), nullptr);
}

TEST_F(WorldTest, SearchesFollowTheSceneTree) {
    ASSERT_TRUE(assets.AddScene("Tree", R"({"objects": [
      {"name": "R1", "components": [{"type": "Probe"}], "children": [
        {"name": "R1a", "components": [{"type": "Probe"}], "children": [{"name": "R1a1", "components": [{"type": "Probe"}]}]},
        {"name": "R1b", "active": false, "components": [{"type": "Probe"}],
         "children": [{"name": "R1b1", "components": [{"type": "Probe"}]}]},
        {"name": "R1c", "tag": "MainCamera", "components": [{"type": "Probe", "enabled": false}]}]},
      {"name": "R2", "components": [{"type": "Probe"}]}
    ]})"));
    ASSERT_TRUE(world.LoadSceneNow("Tree"));
    Probe& kept = AddProbe("Kept"); // created last, but the kept scene is searched first
    world.DontDestroyOnLoad(kept.GetGameObject());

    auto names = [](const std::vector<Probe*>& found) {
        std::vector<std::string> out;
        for (Probe* p : found)
            out.push_back(p->Name());
        return out;
    };
    std::vector<Probe*> active, all;
    // Without the flag, R1b and R1b1 are left out because their objects are inactive. R1c stays
    // in: its probe is only disabled, and the search looks at the object.
    world.FindObjectsOfType(active);
    world.FindObjectsOfType(all, true);
    EXPECT_EQ(names(active), (std::vector<std::string>{"Kept", "R1", "R1a", "R1a1", "R1c", "R2"}));
    EXPECT_EQ(names(all),
              (std::vector<std::string>{"Kept", "R1", "R1a", "R1a1", "R1b", "R1b1", "R1c", "R2"}));
    EXPECT_EQ(world.FindObjectOfType<Probe>(), &kept);

    // A plain name is found at any depth, while a name with slashes is followed from a top-level
    // object. Both pass over inactive objects, even where the path is right.
    EXPECT_EQ(world.Find("R1a1")->Path(), "R1/R1a/R1a1");
    EXPECT_EQ(world.Find("R1/R1a/R1a1")->Name(), "R1a1");
    EXPECT_EQ(world.Find("R1b1"), nullptr);
    EXPECT_EQ(world.Find("R1/R1b/R1b1"), nullptr);
    EXPECT_EQ(world.FindWithTag("MainCamera")->Name(), "R1c");

    GameObject& r1 = *world.Find("R1");
    std::vector<Probe*> below;
    // Begins with the object itself and not with its children, and leaves out the inactive branch.
    // GetComponentInParent below likewise looks at its own object first.
    r1.GetComponentsInChildren(below);
    EXPECT_EQ(names(below), (std::vector<std::string>{"R1", "R1a", "R1a1", "R1c"}));
    EXPECT_EQ(world.Find("R1a1")->GetComponentInParent<Probe>()->Name(), "R1a1");
}

TEST_F(WorldTest, TheObjectFoundByTagFollowsTagsActivityParentsAndDestruction) {
    GameObject& first = world.CreateGameObject("First");
    GameObject& second = world.CreateGameObject("Second");
    GameObject& holder = world.CreateGameObject("Holder");
    EXPECT_EQ(world.FindWithTag("MainCamera"), nullptr);
    second.SetTag("MainCamera");
    EXPECT_EQ(world.FindWithTag("MainCamera"), &second);
    first.SetTag("MainCamera");
    // First was tagged later but stands earlier in the tree. The position decides, so the answer
    // must not depend on the order in which tags were set.
    EXPECT_EQ(world.FindWithTag("MainCamera"), &first) << "the first in the tree wins";
    EXPECT_EQ(world.FindWithTag("Player"), nullptr);

    first.SetTag("Player");
    EXPECT_EQ(world.FindWithTag("MainCamera"), &second);
    EXPECT_EQ(world.FindWithTag("Player"), &first);
    first.SetTag("MainCamera");
    EXPECT_EQ(world.FindWithTag("Player"), nullptr);

    first.SetActive(false);
    EXPECT_EQ(world.FindWithTag("MainCamera"), &second);
    first.SetActive(true);
    EXPECT_EQ(world.FindWithTag("MainCamera"), &first);

    // An inactive parent hides its subtree; moving the object out shows it again, now after Second.
    holder.SetActive(false);
    first.GetTransform().SetParent(&holder.GetTransform());
    EXPECT_EQ(world.FindWithTag("MainCamera"), &second);
    holder.SetActive(true);
    EXPECT_EQ(world.FindWithTag("MainCamera"), &second) << "Holder comes after Second";
    // Only Holder moves, but First below it comes ahead of Second with it. A change in the order
    // of parents must therefore reach the tagged objects further down.
    holder.GetTransform().SetSiblingIndex(0);
    EXPECT_EQ(world.FindWithTag("MainCamera"), &first);

    // The kept scene is searched first.
    world.DontDestroyOnLoad(second);
    EXPECT_EQ(world.FindWithTag("MainCamera"), &second);

    world.Destroy(second);
    EXPECT_EQ(world.FindWithTag("MainCamera"), &second) << "until the end of the frame";
    world.Step(Frame60);
    EXPECT_EQ(world.FindWithTag("MainCamera"), &first);
    // First hangs under Holder and goes with it, and Second is already gone, so nobody bears the
    // tag any more.
    world.DestroyImmediate(holder);
    EXPECT_EQ(world.FindWithTag("MainCamera"), nullptr);
    // Destroyed, its memory held until the end of the frame: tagging it again lists it nowhere.
    first.SetTag("");
    first.SetTag("Player");
    EXPECT_EQ(world.FindWithTag("Player"), nullptr);
    world.Step(Frame60);
    EXPECT_EQ(world.FindWithTag("Player"), nullptr);

    // A tagged object made from a scene file.
    ASSERT_TRUE(assets.AddScene("Tagged", R"({"objects": [
      {"name": "Off", "tag": "MainCamera", "active": false},
      {"name": "On", "tag": "MainCamera"}]})"));
    ASSERT_TRUE(world.LoadSceneNow("Tagged"));
    ASSERT_NE(world.FindWithTag("MainCamera"), nullptr);
    // Off is earlier in the tree and has the same tag, but it is inactive.
    EXPECT_EQ(world.FindWithTag("MainCamera")->Name(), "On");
}

TEST_F(WorldTest, TheSearchByTagAgreesWithAWalkOfTheTreesAfterEveryChange) {
    // The answer a walk over every active object in tree order gives.
    auto walked = [this](std::string_view tag) -> GameObject* {
        std::vector<Transform*> all;
        // Gives the transforms of active objects only, in tree order with the kept scene first.
        // That is the rule FindWithTag must follow, worked out here without looking anything up by
        // tag.
        world.FindObjectsOfType(all);
        for (Transform* t : all)
            if (t->GetGameObject().Tag() == tag)
                return &t->GetGameObject();
        return nullptr;
    };
    const char* tags[] = {"", "MainCamera", "Player"};
    std::vector<Handle<GameObject>> made;
    // A fixed seed, and a generator whose sequence the standard lays down, so that the step number
    // in a failure message means the same change in each run.
    std::mt19937 random(7);
    auto pick = [&](size_t n) { return static_cast<size_t>(random() % n); };
    // Handles of destroyed objects stay in the list, so the one drawn may give null; the callers
    // below have to check for it.
    auto anyLive = [&]() -> GameObject* {
        if (made.empty())
            return nullptr;
        return made[pick(made.size())].Get();
    };
    for (int step = 0; step < 3000; ++step) {
        GameObject* go = anyLive();
        GameObject* other = anyLive();
        const size_t op = pick(9);
        // Creates until four objects have been made, so that there is something to move about. The
        // list never shrinks, so after that only op 0 creates.
        if (op == 0 || made.size() < 4) {
            Transform* parent = other && pick(2) ? &other->GetTransform() : nullptr;
            GameObject& fresh = world.CreateGameObject("Made" + std::to_string(step), parent);
            fresh.SetTag(tags[pick(3)]);
            made.emplace_back(&fresh);
        } else if (!go) {
            // The comparison is skipped as well, since nothing has changed since the last one.
            continue;
        } else if (op == 1 || op == 2) {
            go->SetTag(tags[pick(3)]);
        } else if (op == 3) {
            go->SetActive(!go->ActiveSelf());
        } else if (op == 4) {
            // An object cannot go under itself or under one of its own descendants, as that would
            // close a loop. In those cases, and when there is no other object, it moves to the top
            // level.
            if (!other || other == go || other->GetTransform().IsChildOf(go->GetTransform()))
                go->GetTransform().SetParent(nullptr);
            else
                go->GetTransform().SetParent(&other->GetTransform());
        } else if (op == 5) {
            // Draws 0 to 3 without regard to how many siblings there are, so an index past the
            // last one is tried too.
            go->GetTransform().SetSiblingIndex(static_cast<int>(pick(4)));
        } else if (op == 6) {
            // Either way of destroying: at once, or queued until some later step runs a frame.
            // Until then the queued object must still be found by its tag.
            if (pick(2))
                world.DestroyImmediate(*go);
            else
                world.Destroy(*go);
        } else if (op == 7) {
            // The object may be the child of another, so moving it to the kept scene is tried from
            // below the top level as well.
            world.DontDestroyOnLoad(*go);
        } else {
            world.Step(Frame60);
        }
        // Compared after each single change, and ASSERT stops at the first difference, so the step
        // reported is the one that went wrong.
        for (const char* tag : {"MainCamera", "Player"})
            ASSERT_EQ(world.FindWithTag(tag), walked(tag)) << "step " << step << ", tag " << tag;
    }
}

// Templates

constexpr const char* TurretTemplate = R"({"objects": [
  {"name": "Turret", "components": [
     {"type": "Probe"},
     {"type": "Linker", "fields": {"Target": 2, "Buddy": 3, "Value": 5}}],
   "children": [{"name": "Muzzle", "id": 2, "position": [0, 1, 2],
                 "components": [{"type": "Probe", "id": 3, "fields": {"Label": "Muzzle"}}]}]}
]})";

TEST_F(WorldTest, InstantiationBuildsFreshCopiesThatReferToThemselves) {
    ASSERT_TRUE(assets.AddTemplate("Turret", TurretTemplate));
    const ObjectTreeAsset* turret = assets.FindTemplate("Turret");
    ASSERT_NE(turret, nullptr);

    GameObject* first = world.Instantiate(turret);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(calls, (CallLog{"Turret.Awake", "Muzzle.Awake", "Turret.OnEnable", "Muzzle.OnEnable"}));
    GameObject* second = world.Instantiate(turret, Vector3(10, 0, 0), Math::Euler(0, 90, 0));
    ASSERT_NE(second, nullptr);
    ASSERT_NE(first, second);

    Linker* a = first->GetComponent<Linker>();
    Linker* b = second->GetComponent<Linker>();
    ASSERT_TRUE(a && b);
    // The references within the copy are in place before any Awake runs, so Awake may use them.
    EXPECT_TRUE(a->WasTargetSetInAwake);
    // The ids 2 and 3 in the text are resolved anew for each copy. References that led back to the
    // first copy, or to the template, would fail here for the second.
    EXPECT_EQ(a->Target.Get(), &first->ChildObject(0));
    EXPECT_EQ(b->Target.Get(), &second->ChildObject(0));
    EXPECT_EQ(a->Buddy.Get(), first->ChildObject(0).GetComponent<Probe>());
    EXPECT_EQ(b->Buddy.Get(), second->ChildObject(0).GetComponent<Probe>());
    EXPECT_NEAR(b->Target->GetTransform().Position().x, 10 + 2, 1e-5)
        << "turned by the root: local z is world x";

    a->Value = 9;
    EXPECT_EQ(b->Value, 5);
    // With the first copy gone, the second's Target and Buddy stay alive only if they point into
    // its own tree.
    world.DestroyImmediate(*first);
    EXPECT_TRUE(b->Target);
    EXPECT_TRUE(b->Buddy);
    world.Step(Frame60);
    // One Turret and one Muzzle: the first copy was destroyed before a frame had passed and never
    // started.
    EXPECT_EQ(Only(calls, {"Start"}), (CallLog{"Turret.Start", "Muzzle.Start"}));
}

TEST_F(WorldTest, InstantiationUnderAParentAndOfAMissingTemplate) {
    ASSERT_TRUE(assets.AddTemplate("Turret", TurretTemplate));
    GameObject& base = world.CreateGameObject("Base");
    base.GetTransform().SetPosition(Vector3(0, 5, 0));
    GameObject* copy = world.Instantiate(assets.FindTemplate("Turret"), &base.GetTransform());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->ParentObject(), &base);
    EXPECT_EQ(copy->Path(), "Base/Turret");
    // The template gives Turret no position, so it sits at its parent's origin, at height 5.
    EXPECT_NEAR(copy->GetTransform().Position().y, 5, 1e-6);

    LogCapture log;
    // The result of the failed lookup is passed straight on. Instantiate reports it and returns
    // null, so a caller has only that result to check.
    EXPECT_EQ(world.Instantiate(assets.FindTemplate("NoSuchTemplate")), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "template is missing"));
}

} // namespace
