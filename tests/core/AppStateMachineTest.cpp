/*
 * Drives a state machine through its state changes and compares the hooks its states run, the
 * notices it raises and what it logs. AddState creates a state object below the machine and hands
 * the grown list over again, so the order of the AddState calls is the list order, and RunMachine
 * enters the first. The states write their hooks to the fixture's `calls` through the `notes`
 * pointer, while two listeners write the names of started and finished states to `started` and
 * `finished`. A state can ask for the next one itself, by way of Go, even while it is still being
 * entered.
 */
#include "core/AppStateMachine.h"

#include "core/AppStateController.h"
#include "engine/log/Log.h"
#include "engine/world/World.h"
#include "tests/support/Probe.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace Tovarin::Core;
using Engine::LogCapture;
using Engine::LogLevel;
using Engine::Testing::CallLog;

namespace {

// States reach the running test's log through this pointer; it is null between tests, and Note
// then writes nothing.
CallLog* notes = nullptr;

// Writes "<object name>.<hook>" and runs the test's action inside OnEnter.
class RecordingState : public AppStateController {
public:
    std::function<void(RecordingState&)> OnEnterAction;

    // Opens GoToState to the tests and to the actions, which are not members of the state.
    template <class T> void Go() { GoToState<T>(); }

protected:
    void OnInit() override { Note("OnInit"); }
    void OnEnter() override {
        Note("OnEnter");
        // Runs after the note, so "OnEnter" is in the log before anything the action sets off.
        if (OnEnterAction)
            OnEnterAction(*this);
    }
    void OnExit() override { Note("OnExit"); }

private:
    void Note(const char* hook) {
        if (notes)
            notes->push_back(Name() + "." + hook);
    }
};

class FirstState : public RecordingState {};
class SecondState : public RecordingState {};
class ThirdState : public RecordingState {};
class SpecialSecond : public SecondState {};
class Unlisted : public RecordingState {};

class AppStateMachineTest : public Engine::Testing::WorldFixture {
protected:
    AppStateMachineTest() {
        notes = &calls;
        machine.OnStateStart.AddListener(Listener<AppStateController*>::Function(
            nullptr, &started, [this](AppStateController* s) { started.push_back(s->Name()); }));
        machine.OnStateFinish.AddListener(Listener<AppStateController*>::Function(
            nullptr, &finished, [this](AppStateController* s) { finished.push_back(s->Name()); }));
    }
    // The world goes first, while the logs and `notes` are still valid, so a state that runs a
    // hook as it is torn down has somewhere to write. Only then is the pointer cleared.
    ~AppStateMachineTest() override {
        ownedWorld.reset();
        notes = nullptr;
    }

    // Passes the whole list each time, not just the new state, and may also be called after the
    // machine has run.
    template <class T> T& AddState(const std::string& name) {
        T& state = world.CreateGameObject(name, &machine.GetTransform()).template AddComponent<T>();
        states.emplace_back(&state);
        machine.SetStates(states);
        return state;
    }

    AppStateMachine& machine = world.CreateGameObject("States").AddComponent<AppStateMachine>();
    std::vector<Engine::Handle<AppStateController>> states;
    CallLog started, finished;
};

TEST_F(AppStateMachineTest, StatesAskingForTheNextFromOnEnterEndInTheInnermost) {
    auto& first = AddState<FirstState>("First");
    auto& second = AddState<SecondState>("Second");
    auto& third = AddState<ThirdState>("Third");
    // First asks for Second while its own Enter is still on the stack, and Second does the same
    // for Third, so the three entries are nested.
    first.OnEnterAction = [](RecordingState& s) { s.Go<SecondState>(); };
    second.OnEnterAction = [](RecordingState& s) { s.Go<ThirdState>(); };

    machine.RunMachine();
    EXPECT_EQ(machine.CurrentState(), &third);
    EXPECT_EQ(calls, (CallLog{"First.OnInit", "Second.OnInit", "Third.OnInit", "First.OnEnter",
                              "First.OnExit", "Second.OnEnter", "Second.OnExit", "Third.OnEnter"}));
    // A start is announced once the state's OnEnter has returned. Third returns first, then
    // Second, then First, the reverse of the order in which they were entered. A finish is
    // announced as a state is left, so that list runs forwards.
    EXPECT_EQ(started, (CallLog{"Third", "Second", "First"})) << "innermost first";
    EXPECT_EQ(finished, (CallLog{"First", "Second"}));
    EXPECT_FALSE(first.IsActive());
    EXPECT_FALSE(second.IsActive());
    EXPECT_TRUE(third.IsActive());
    EXPECT_TRUE(machine.IsInitialized());
    EXPECT_TRUE(first.IsInitialized());
}

TEST_F(AppStateMachineTest, GoToStateWithoutAMachineThatInitialisedTheStateDoesNothing) {
    auto& listed = AddState<FirstState>("First");
    AddState<SecondState>("Second");
    // Exists in the world but is never put into the machine's list.
    Unlisted& loose = world.CreateGameObject("Loose").AddComponent<Unlisted>();
    LogCapture log;

    // The state is listed, but the machine has not run yet and so has not initialised it; the
    // request goes nowhere.
    listed.Go<SecondState>();
    loose.Go<SecondState>();
    EXPECT_EQ(machine.CurrentState(), nullptr);
    EXPECT_TRUE(calls.empty());

    machine.RunMachine();
    loose.Go<SecondState>();
    EXPECT_EQ(machine.CurrentState(), &listed) << "a state of no machine's list has no way to ask";
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(AppStateMachineTest, SetStateTakesDerivedClassesWhereARequestWantsTheExactClass) {
    auto& first = AddState<FirstState>("First");
    auto& special = AddState<SpecialSecond>("Special");
    machine.RunMachine();
    LogCapture log;

    // Only SpecialSecond is listed at this point. It derives from SecondState but is not that
    // exact class, so the request finds nothing.
    first.Go<SecondState>();
    EXPECT_EQ(machine.CurrentState(), &first) << "a request for a class not listed is ignored";
    first.Go<Unlisted>();
    EXPECT_EQ(machine.CurrentState(), &first);
    EXPECT_TRUE(log.Entries().empty()) << "silently";

    // The same class asked of the machine directly does accept the derived state.
    machine.SetState<SecondState>();
    EXPECT_EQ(machine.CurrentState(), &special);

    // The list is now First, Special, Plain. The machine goes back to First so that First can make
    // the request again, and this time the exact class is there to be found.
    auto& plain = AddState<SecondState>("Plain");
    machine.SetState<FirstState>();
    first.Go<SecondState>();
    EXPECT_EQ(machine.CurrentState(), &plain) << "the exact class, past the derived one listed earlier";
}

TEST_F(AppStateMachineTest, RunningTwiceInitialisesOnceAndReentersTheFirstStateWithAWarning) {
    auto& first = AddState<FirstState>("First");
    AddState<SecondState>("Second");
    machine.RunMachine();
    calls.clear();
    started.clear();
    LogCapture log;

    machine.RunMachine();
    // There is no second OnInit: running again leaves the current state and enters the first one,
    // here the same object.
    EXPECT_EQ(calls, (CallLog{"First.OnExit", "First.OnEnter"}));
    EXPECT_EQ(finished, (CallLog{"First"}));
    EXPECT_EQ(started, (CallLog{"First"}));
    EXPECT_EQ(log.Count(LogLevel::Warning, "This state is already entered! First"), 1);
    EXPECT_EQ(machine.CurrentState(), &first);

    // The state that was left on its own is not left again, only re-entered.
    first.Exit();
    calls.clear();
    // First has already been exited, so the machine must not run its OnExit a second time; only
    // the entry is noted.
    machine.SetState<FirstState>();
    EXPECT_EQ(calls, (CallLog{"First.OnEnter"}));
}

TEST_F(AppStateMachineTest, TheMachineRunsOnItsFirstFrameOnlyWhenAskedTo) {
    auto& first = AddState<FirstState>("First");
    // Without the run-on-start setting, frames alone do not start the machine.
    Steps(2);
    EXPECT_EQ(machine.CurrentState(), nullptr);

    auto& other = world.CreateGameObject("Other").AddComponent<AppStateMachine>();
    auto& otherFirst = world.CreateGameObject("OtherFirst").AddComponent<SecondState>();
    // This state is not a child of its machine; being in the list is enough.
    other.SetStates({Engine::Handle<AppStateController>(&otherFirst)});
    other.SetRunOnStart(true);
    // Setting the flag starts nothing by itself. The machine runs in the next frame, which leaves
    // time to fill the list first.
    EXPECT_EQ(other.CurrentState(), nullptr);
    Steps(1);
    EXPECT_EQ(other.CurrentState(), &otherFirst);
    EXPECT_FALSE(first.IsInitialized());
}

TEST_F(AppStateMachineTest, AnEmptyListIsReportedAndNothingIsEntered) {
    LogCapture log;
    machine.RunMachine();
    EXPECT_EQ(log.Count(LogLevel::Error, "[AppStateMachine]"), 1);
    EXPECT_EQ(machine.CurrentState(), nullptr);
}

// Seven calls give three hooks: the second Init, the Exit before any Enter, the repeated Enter and
// the last Exit each change nothing and are not noted.
TEST_F(AppStateMachineTest, ControllerStepsRunTheirHookOnlyOnAChange) {
    auto& state = AddState<FirstState>("First");
    state.Init();
    state.Init();
    state.Exit();
    state.Enter();
    state.Enter();
    state.Exit();
    state.Exit();
    EXPECT_EQ(calls, (CallLog{"First.OnInit", "First.OnEnter", "First.OnExit"}));
}

} // namespace
