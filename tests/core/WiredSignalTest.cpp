/*
 * A WiredSignal holds two kinds of receivers: calls wired by component and operation name, and
 * listeners added in code. The tests mix both, raise the signal and compare the shared log, which
 * shows the order of the calls and who was skipped. Bell is the wired target and ignores the
 * signal's value, while Listening receives it.
 */
#include "core/WiredSignal.h"

#include "engine/assets/Reflection.h"
#include "tests/support/Probe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Tovarin::Core::GameSignal;
using Tovarin::Core::Listener;
using Tovarin::Core::WiredSignal;

namespace {

// Describe is static and knows no fixture, so the Ring operation reaches the running test's log
// through this pointer. It is valid only while a WiredSignalTest exists.
std::vector<std::string>* heard = nullptr;

class Bell : public Engine::Behaviour {
public:
    std::string Label;
    static void Describe(Engine::RecordBuilder<Bell>& b) {
        b.Operation("Ring", [](Bell& bell) { heard->push_back(bell.Label + " rings"); });
    }
};

class Listening : public Engine::Behaviour {
public:
    void OnValue(int value) { heard->push_back("listener " + std::to_string(value)); }
};

class WiredSignalTest : public Engine::Testing::WorldFixture {
protected:
    WiredSignalTest() {
        // Wire refers to the component by this string, so the name here and the one passed to
        // signal.Add must agree.
        Engine::TypeRegistry::Global().RegisterComponent<Bell>("Bell");
        heard = &log;
    }
    ~WiredSignalTest() override { heard = nullptr; }

    Engine::GameObject& AddBell(const std::string& label) {
        Engine::GameObject& go = world.CreateGameObject(label);
        go.AddComponent<Bell>().Label = label;
        return go;
    }
    // A failed ASSERT_TRUE leaves just this helper; the calling test goes on and will then report
    // a missing ring as well.
    void Wire(Engine::GameObject& bell) {
        std::string error;
        ASSERT_TRUE(signal.Add(bell, "Bell", "Ring", {}, error)) << error;
    }

    std::vector<std::string> log;
    WiredSignal<int> signal;
};

TEST_F(WiredSignalTest, WiredCallsRunFirstThenTheListenersWithTheArguments) {
    Listening& receiver = world.CreateGameObject("Receiver").AddComponent<Listening>();
    const auto bound = Listener<int>::Bind<&Listening::OnValue>(&receiver);
    const auto counted = Listener<int>::Function(
        this, &signal, [](int v) { heard->push_back("lambda " + std::to_string(v)); });
    // Listeners and wired calls are added in turn, so the expected order can come only from their
    // kind and not from the time they were added.
    signal.AddListener(bound);
    Wire(AddBell("first"));
    signal.AddListener(counted);
    Wire(AddBell("second"));

    GameSignal<int>& asSignal = signal; // how code that only knows signals raises it
    asSignal.Raise(7);
    EXPECT_EQ(log, (std::vector<std::string>{"first rings", "second rings", "listener 7", "lambda 7"}));

    log.clear();
    // The listener is removed by passing an equal value, which is why it was kept in a variable.
    // One of the two listeners remains, beside both wired calls.
    signal.RemoveListener(bound);
    EXPECT_EQ(signal.ListenerCount(), 1u);
    EXPECT_EQ(signal.Count(), 2u) << "removing a listener leaves the wired calls";
    signal.Raise(8);
    EXPECT_EQ(log, (std::vector<std::string>{"first rings", "second rings", "lambda 8"}));
}

TEST_F(WiredSignalTest, AGoneTargetOrReceiverIsSkippedAndTheRestRun) {
    Engine::GameObject& gone = AddBell("gone");
    Wire(gone);
    Wire(AddBell("stays"));
    Listening& receiver = world.CreateGameObject("Receiver").AddComponent<Listening>();
    signal.AddListener(Listener<int>::Bind<&Listening::OnValue>(&receiver));
    Listening& leaving = world.CreateGameObject("Leaving").AddComponent<Listening>();
    signal.AddListener(Listener<int>::Bind<&Listening::OnValue>(&leaving));
    // One wired target and one listener go, and neither is taken off the signal, so Raise itself
    // has to pass over them. The gone bell is the first of its kind and the leaving listener the
    // last, so the calls after and before a gap are both seen.
    world.Destroy(gone);
    world.Destroy(leaving.GetGameObject());
    Steps(1);

    signal.Raise(1);
    EXPECT_EQ(log, (std::vector<std::string>{"stays rings", "listener 1"}));
}

} // namespace
