/*
 * Pins down the rules of a signal that keeps an ordered list of listeners and calls them with the
 * arguments of a raise. A listener is made from a member function, a free function or a callable
 * with a key, and equality of receiver and operation is what lets a freshly made one remove a
 * registered one. The first tests use plain receivers and cover order, duplicates, exceptions and
 * lists that change during a raise. The later ones bind scene components, which are held weakly:
 * once such a receiver is destroyed its listeners are skipped, even if it never removed itself.
 */
#include "core/GameSignal.h"

#include "engine/world/World.h"
#include "tests/support/Probe.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using Tovarin::Core::GameSignal;
using Tovarin::Core::Listener;

namespace {

using Log = std::vector<std::string>;

// A plain receiver (not an engine object): held strongly, named in the log by its label.
struct Ear {
    std::string Label;
    // Points to the test's own log, which must outlive the receiver's calls; it is not checked for
    // null.
    Log* Heard = nullptr;
    void OnPing() { Heard->push_back(Label + ".OnPing"); }
    void OnPong() { Heard->push_back(Label + ".OnPong"); }
    void OnNumber(int n) { Heard->push_back(Label + "." + std::to_string(n)); }
};

int freePings = 0;
void FreePing() { ++freePings; }

TEST(GameSignal, RaisingOrRemovingOnAnEmptyListDoesNothing) {
    GameSignal<> signal;
    Log heard;
    Ear never{"Never", &heard};
    signal.Raise();
    signal.RemoveListener(Listener<>::Bind<&Ear::OnPing>(&never));
    EXPECT_EQ(signal.ListenerCount(), 0u);

    Ear a{"A", &heard};
    signal.AddListener(Listener<>::Bind<&Ear::OnPing>(&a));
    // Neither removal matches: the first has the wrong receiver, the second the right receiver but
    // another operation. A's OnPing must survive both.
    signal.RemoveListener(Listener<>::Bind<&Ear::OnPing>(&never));
    signal.RemoveListener(Listener<>::Bind<&Ear::OnPong>(&a));
    signal.Raise();
    EXPECT_EQ(heard, (Log{"A.OnPing"})) << "removing what was never added leaves the list as it was";
}

TEST(GameSignal, CallsEveryListenerInRegistrationOrderWithTheArguments) {
    Log heard;
    GameSignal<int, std::string, float> signal;
    // `name` serves as the key and is captured by value, because the callable runs after the loop
    // variable is gone. With 7, "x" and 0.5 the first entry reads "first:7x5", the 5 being int(0.5
    // * 10).
    for (const char* name : {"first", "second", "third"})
        signal.AddListener(Listener<int, std::string, float>::Function(
            nullptr, name, [&heard, name](int i, std::string s, float f) {
                heard.push_back(std::string(name) + ":" + std::to_string(i) + s +
                                std::to_string(int(f * 10)));
            }));
    signal.Raise(7, "x", 0.5f);
    EXPECT_EQ(heard, (Log{"first:7x5", "second:7x5", "third:7x5"}));
}

TEST(GameSignal, ADuplicateRunsTwiceAndRemovalTakesOutTheLastOccurrence) {
    Log heard;
    Ear a{"A", &heard}, b{"B", &heard};
    GameSignal<> signal;
    signal.AddListener(Listener<>::Bind<&Ear::OnPing>(&a));
    signal.AddListener(Listener<>::Bind<&Ear::OnPing>(&b));
    signal.AddListener(Listener<>::Bind<&Ear::OnPing>(&a));
    signal.Raise();
    EXPECT_EQ(heard, (Log{"A.OnPing", "B.OnPing", "A.OnPing"}));

    heard.clear();
    // The list is A, B, A. Removing the first A would leave B, A and give the opposite order in
    // the log, so the result shows which one was taken.
    signal.RemoveListener(Listener<>::Bind<&Ear::OnPing>(&a));
    signal.Raise();
    EXPECT_EQ(heard, (Log{"A.OnPing", "B.OnPing"})) << "the later A went, the earlier one keeps its place";
}

TEST(GameSignal, BindingsAreEqualForTheSameReceiverAndOperation) {
    Log heard;
    Ear a{"A", &heard}, b{"B", &heard};
    // Only the addresses of these two matter; they serve as keys and their values are not read.
    int keyOne = 0, keyTwo = 0;
    auto noop = [] {};
    struct Case {
        const char* What;
        Listener<> First, Second;
        bool IsEqual;
    };
    // The callables in the last two rows are the same `noop`, so the key alone decides whether
    // they are equal.
    const Case cases[] = {
        {"a binding built afresh", Listener<>::Bind<&Ear::OnPing>(&a), Listener<>::Bind<&Ear::OnPing>(&a),
         true},
        {"two receivers of one class", Listener<>::Bind<&Ear::OnPing>(&a), Listener<>::Bind<&Ear::OnPing>(&b),
         false},
        {"one receiver, two operations", Listener<>::Bind<&Ear::OnPing>(&a),
         Listener<>::Bind<&Ear::OnPong>(&a), false},
        {"a free function twice", Listener<>::Bind<&FreePing>(), Listener<>::Bind<&FreePing>(), true},
        {"a callable, same receiver and key", Listener<>::Function(&a, &keyOne, noop),
         Listener<>::Function(&a, &keyOne, noop), true},
        {"a callable, another key", Listener<>::Function(&a, &keyOne, noop),
         Listener<>::Function(&a, &keyTwo, noop), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.First == c.Second, c.IsEqual) << c.What;
        // What the game relies on: removing with a fresh binding takes out the registered one.
        GameSignal<> signal;
        signal.AddListener(c.First);
        signal.RemoveListener(c.Second);
        // An equal pair leaves an empty list; an unequal one leaves the first listener in place.
        EXPECT_EQ(signal.ListenerCount(), c.IsEqual ? 0u : 1u) << c.What;
    }
}

TEST(GameSignal, ARaiseCallsExactlyTheListenersRegisteredWhenItBegan) {
    Log heard;
    GameSignal<> signal;
    Ear late{"Late", &heard}, victim{"Victim", &heard};
    int selfKey = 0, adderKey = 0;
    // The key stands in for the callable when listeners are compared, so a listener built with the
    // same key and a null callable is enough to remove this one. The lambda needs no reference to
    // the listener it is part of.
    const Listener<> self = Listener<>::Function(nullptr, &selfKey, [&] {
        heard.push_back("self");
        signal.RemoveListener(Listener<>::Function(nullptr, &selfKey, nullptr));
    });
    const Listener<> adder = Listener<>::Function(nullptr, &adderKey, [&] {
        heard.push_back("adder");
        signal.AddListener(Listener<>::Bind<&Ear::OnPing>(&late));
        signal.RemoveListener(Listener<>::Bind<&Ear::OnPing>(&victim));
    });
    signal.AddListener(self);
    signal.AddListener(adder);
    signal.AddListener(Listener<>::Bind<&Ear::OnPing>(&victim));

    // The raise works on the list as it began: self, adder, victim. During it self and victim are
    // removed and Late is added, yet none of that alters who is called this time.
    signal.Raise();
    EXPECT_EQ(heard, (Log{"self", "adder", "Victim.OnPing"}))
        << "one that removed itself is still called; a newcomer waits; one removed meanwhile still runs";

    heard.clear();
    // Self and Victim are already gone, so taking out the adder leaves Late alone for the second
    // raise.
    signal.RemoveListener(adder);
    signal.Raise();
    EXPECT_EQ(heard, (Log{"Late.OnPing"}));
}

TEST(GameSignal, ListenersThatComeAndGoRaiseAfterRaiseKeepEachRaisesOwnList) {
    // The pooled sound's pattern: added before each play, removed by itself when told of the stop;
    // with a nested raise from inside a listener after the list changed.
    Log heard;
    GameSignal<int> signal;
    Ear keeper{"Keeper", &heard}, pooled{"Pooled", &heard};
    int quitterKey = 0, nesterKey = 0;
    // Takes itself out on each call, so the loop has to add it again before the next raise.
    const Listener<int> quitter = Listener<int>::Function(nullptr, &quitterKey, [&](int n) {
        heard.push_back("quitter." + std::to_string(n));
        signal.RemoveListener(Listener<int>::Function(nullptr, &quitterKey, nullptr));
    });
    const Listener<int> nester = Listener<int>::Function(nullptr, &nesterKey, [&](int n) {
        heard.push_back("nester." + std::to_string(n));
        // Nester removes itself before raising again, so the inner raise does not call it. Quitter
        // has already left as well, which leaves Keeper and Pooled to hear 20.
        if (n == 2) {
            signal.RemoveListener(Listener<int>::Function(nullptr, &nesterKey, nullptr));
            signal.Raise(20);
        }
    });
    signal.AddListener(Listener<int>::Bind<&Ear::OnNumber>(&keeper));
    // Each round starts with only the keeper. Quitter and pooled are added, the raise drops
    // quitter, and the line after it drops pooled. In the third round nester joins last and drops
    // itself.
    for (int n = 0; n < 3; ++n) {
        signal.AddListener(quitter);
        signal.AddListener(Listener<int>::Bind<&Ear::OnNumber>(&pooled));
        if (n == 2)
            signal.AddListener(nester);
        signal.Raise(n);
        signal.RemoveListener(Listener<int>::Bind<&Ear::OnNumber>(&pooled));
        EXPECT_EQ(signal.ListenerCount(), 1u) << "only the keeper stays after raise " << n;
    }
    EXPECT_EQ(heard, (Log{"Keeper.0", "quitter.0", "Pooled.0", "Keeper.1", "quitter.1", "Pooled.1", "Keeper.2",
                          "quitter.2", "Pooled.2", "nester.2", "Keeper.20", "Pooled.20"}))
        << "a nested raise sees the list as changed so far; the outer raise ends on its own list";
}

TEST(GameSignal, AFailingListenerEndsTheRaiseAndReachesTheRaiser) {
    Log heard;
    Ear before{"Before", &heard}, after{"After", &heard};
    GameSignal<int> signal;
    signal.AddListener(Listener<int>::Bind<&Ear::OnNumber>(&before));
    // Throws for 1 and stays quiet for 2, so the same list can be raised once with a failure and
    // once without.
    signal.AddListener(Listener<int>::Function(nullptr, "thrower", [](int n) {
        if (n == 1)
            throw std::runtime_error("listener failed");
    }));
    signal.AddListener(Listener<int>::Bind<&Ear::OnNumber>(&after));

    EXPECT_THROW(signal.Raise(1), std::runtime_error);
    // After is missing because the exception leaves the raise at once; listeners further down the
    // list are not called.
    EXPECT_EQ(heard, (Log{"Before.1"}));

    heard.clear();
    signal.Raise(2);
    EXPECT_EQ(heard, (Log{"Before.2", "After.2"})) << "the list is untouched by the failure";
}

// Receivers that are scene components are held weakly.

class Listening : public Engine::Behaviour {
public:
    // Outside the component, so the test can read it after the component is gone.
    int* Count = nullptr;
    // The pointer has no null check, so a test must set it before the first raise; AddListening
    // does so.
    void OnPing() { ++*Count; }
    void OnNumber(int) { ++*Count; }
};

// A component reached through a base that is not an engine object.
class IPingable {
public:
    virtual ~IPingable() = default;
    virtual void Ping() = 0;
};
// The engine base comes first and the interface second, so the IPingable part of the object need
// not share the component's address.
class PingableComponent : public Engine::Behaviour, public IPingable {
public:
    int* Count = nullptr;
    void Ping() override { ++*Count; }
};

class WeakReceiverTest : public Engine::Testing::WorldFixture {
protected:
    Listening& AddListening(const std::string& name) {
        Listening& l = world.CreateGameObject(name).AddComponent<Listening>();
        l.Count = &count;
        return l;
    }
    // One frame frees what was destroyed, so a call into a destroyed receiver would touch freed memory.
    void FreeTheDestroyed() { Steps(1); }

    // Shared by the receivers made with AddListening, so it tells how many calls were made but not
    // who got them.
    int count = 0;
    GameSignal<> signal;
};

TEST_F(WeakReceiverTest, AReceiverDestroyedAtOnceWithoutRemovingItselfIsNeverCalled) {
    Listening& gone = AddListening("Gone");
    Listening& kept = AddListening("Kept");
    GameSignal<int> numbers;
    signal.AddListener(Listener<>::Bind<&Listening::OnPing>(&gone));
    // The callable touches only the fixture's counter and could run without its receiver. It must
    // still be skipped, because the component given as receiver is gone.
    signal.AddListener(Listener<>::Function(gone, "callable", [&] { ++count; }));
    numbers.AddListener(Listener<int>::Bind<&Listening::OnNumber>(&gone));
    signal.AddListener(Listener<>::Bind<&Listening::OnPing>(&kept));

    world.DestroyImmediate(gone.GetGameObject());
    FreeTheDestroyed();
    signal.Raise();
    numbers.Raise(3);
    // Of four listeners in two signals, three belong to the destroyed component; Kept gives the
    // single count.
    EXPECT_EQ(count, 1) << "only the live receiver";

    // Raising skipped the two dead entries but is not what removes them. This removal takes out
    // Kept and clears them along with it, so the count falls from three to zero.
    signal.RemoveListener(Listener<>::Bind<&Listening::OnPing>(&kept));
    EXPECT_EQ(signal.ListenerCount(), 0u) << "dead entries are dropped when the list changes";
}

TEST_F(WeakReceiverTest, AReceiverUnloadedWithItsSceneIsNeverCalled) {
    ASSERT_TRUE(assets.AddScene("Next", R"({"objects": []})"));
    Listening& unloaded = AddListening("Unloaded");
    Listening& kept = AddListening("Kept");
    // Keeps this object through the scene change, so one receiver is unloaded and one lives on in
    // the same list.
    world.DontDestroyOnLoad(kept.GetGameObject());
    signal.AddListener(Listener<>::Bind<&Listening::OnPing>(&unloaded));
    signal.AddListener(Listener<>::Bind<&Listening::OnPing>(&kept));

    ASSERT_TRUE(world.LoadSceneNow("Next"));
    FreeTheDestroyed();
    signal.Raise();
    EXPECT_EQ(count, 1);
}

TEST_F(WeakReceiverTest, AReceiverDestroyedByAnEarlierListenerOfTheSameRaiseIsSkipped) {
    Listening& victim = AddListening("Victim");
    // The victim is alive when the raise begins, so checking receivers only at that moment would
    // not be enough; each has to be checked just before its call. A listener that was merely
    // removed during a raise is still called, but a destroyed receiver is not.
    signal.AddListener(Listener<>::Function(nullptr, "killer", [&] { world.DestroyImmediate(victim); }));
    signal.AddListener(Listener<>::Bind<&Listening::OnPing>(&victim));
    signal.Raise();
    EXPECT_EQ(count, 0);
}

TEST_F(WeakReceiverTest, AComponentBoundThroughABaseThatIsNoEngineObjectIsHeldWeakly) {
    PingableComponent& target = world.CreateGameObject("Pingable").AddComponent<PingableComponent>();
    target.Count = &count;
    // The bound operation belongs to IPingable, which has no tie to the engine, yet the receiver
    // must still be recognised as a component and followed weakly.
    signal.AddListener(Listener<>::Bind<&IPingable::Ping>(&target));
    signal.Raise();
    // Shows that the binding works while the component lives; otherwise the unchanged count at the
    // end would prove nothing.
    ASSERT_EQ(count, 1);

    world.DestroyImmediate(target.GetGameObject());
    FreeTheDestroyed();
    signal.Raise();
    EXPECT_EQ(count, 1);
}

TEST_F(WeakReceiverTest, AComponentBoundAfterItWasDestroyedIsNeverCalled) {
    Listening& gone = AddListening("Gone");
    // Destroys the component alone, not its object, and does so before the listener is made. The
    // binding has to notice that its receiver is already dead.
    world.DestroyImmediate(gone);
    // The memory is still held until the end of the frame, but the component is gone.
    signal.AddListener(Listener<>::Bind<&Listening::OnPing>(&gone));
    FreeTheDestroyed();
    signal.Raise();
    EXPECT_EQ(count, 0);
}

TEST_F(WeakReceiverTest, EqualityStillMeansTheSameReceiverAndOperation) {
    Listening& a = AddListening("A");
    Listening& b = AddListening("B");
    signal.AddListener(Listener<>::Bind<&Listening::OnPing>(&a));
    signal.AddListener(Listener<>::Bind<&Listening::OnPing>(&b));
    // A fresh binding to A must match the registered one although both hold their receiver weakly,
    // and must leave B's in the list.
    signal.RemoveListener(Listener<>::Bind<&Listening::OnPing>(&a));
    EXPECT_EQ(signal.ListenerCount(), 1u);
    signal.Raise();
    EXPECT_EQ(count, 1);
    EXPECT_FALSE(Listener<>::Bind<&Listening::OnPing>(&a) == Listener<>::Bind<&Listening::OnPing>(&b));
}

} // namespace
