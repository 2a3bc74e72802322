/*
 * Checks when an observable value notifies its listeners and what they can read at that moment. A
 * Watcher attaches itself to a value and records each call, and the tests compare those records
 * with the changes they make, whether through SetValue, the signal base or Reset. Setting an equal
 * value raises nothing, but an empty pointer or handle counts as changed even against another
 * empty one. The handle test needs a world, because its values refer to components that can be
 * destroyed.
 */
#include "core/GameValue.h"

#include "engine/handle/Handle.h"
#include "engine/world/World.h"
#include "tests/support/Probe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Tovarin::Core::GameSignal;
using Tovarin::Core::GameValue;
using Tovarin::Core::Listener;

namespace {

// What each listener call saw: the argument, and the value and the previous value at that moment.
template <class T> struct Seen {
    T Argument;
    T Value;
    T Prev;
};

// Stays registered for its whole lifetime, so declare it after the value it watches: locals are
// destroyed in reverse order, and the destructor still calls into that value.
template <class T> class Watcher {
public:
    explicit Watcher(GameValue<T>& value) : value(value) {
        value.AddListener(Listener<T>::template Bind<&Watcher::OnChanged>(this));
    }
    // Builds the listener again from the same method and object, which is how the one added in the
    // constructor is found.
    ~Watcher() { value.RemoveListener(Listener<T>::template Bind<&Watcher::OnChanged>(this)); }
    void OnChanged(T argument) { Calls.push_back({argument, value.Value(), value.PrevValue()}); }

    std::vector<Seen<T>> Calls;

private:
    GameValue<T>& value;
};

TEST(GameValue, RaisesOnlyOnChangeWithBothFieldsUpdatedFirst) {
    GameValue<int> ammo(5);
    Watcher<int> watcher(ammo);

    ammo.SetValue(5);
    EXPECT_TRUE(watcher.Calls.empty());
    EXPECT_EQ(ammo.PrevValue(), 0) << "an unchanged value leaves PrevValue alone";

    ammo.SetValue(3);
    ASSERT_EQ(watcher.Calls.size(), 1u);
    EXPECT_EQ(watcher.Calls[0].Argument, 3);
    EXPECT_EQ(watcher.Calls[0].Value, 3) << "inside a listener Value is already the new value";
    EXPECT_EQ(watcher.Calls[0].Prev, 5);

    // Setting 3 over 3 must not shift the fields either: the previous value stays 5 instead of
    // becoming 3.
    ammo.SetValue(3);
    EXPECT_EQ(watcher.Calls.size(), 1u);
    EXPECT_EQ(ammo.PrevValue(), 5);
}

TEST(GameValue, RaisingThroughTheSignalIsSettingTheValue) {
    GameValue<int> health(10);
    Watcher<int> watcher(health);
    // Raising through the base reference makes the same comparison as SetValue: 10 over 10 is
    // dropped, while 4 over 10 moves 10 into the previous value and calls the listener once.
    GameSignal<int>& asSignal = health;
    asSignal.Raise(10);
    EXPECT_TRUE(watcher.Calls.empty());
    asSignal.Raise(4);
    EXPECT_EQ(health.Value(), 4);
    EXPECT_EQ(health.PrevValue(), 10);
    EXPECT_EQ(watcher.Calls.size(), 1u);
}

TEST(GameValue, StartsWithItsInitialValueAndTheDefaultAsPrevious) {
    GameValue<bool> succeeded(true);
    EXPECT_TRUE(succeeded.Value());
    EXPECT_FALSE(succeeded.PrevValue());
    GameValue<int> plain;
    EXPECT_EQ(plain.Value(), 0);
}

TEST(GameValue, ResetGoesBackToTheInitialValueQuietlyAndKeepsTheListeners) {
    GameValue<int> health(10);
    health.SetValue(4);
    // Attached after the change to 4, so the call list is still empty when the reset runs.
    Watcher<int> watcher(health);
    health.Reset();
    EXPECT_EQ(health.Value(), 10);
    EXPECT_EQ(health.PrevValue(), 0);
    EXPECT_TRUE(watcher.Calls.empty()) << "a reset raises nothing";
    health.SetValue(4);
    EXPECT_EQ(watcher.Calls.size(), 1u) << "the listener stayed";
}

struct LevelRecord {
    int Index = 0;
};

TEST(GameValue, APointerValueThatHoldsNothingAlwaysCountsAsChanged) {
    GameValue<const LevelRecord*> level(nullptr);
    Watcher<const LevelRecord*> watcher(level);
    LevelRecord first, second;

    level.SetValue(nullptr);
    ASSERT_EQ(watcher.Calls.size(), 1u) << "no object to no object still raises";
    EXPECT_EQ(watcher.Calls[0].Argument, nullptr);

    level.SetValue(&first);
    level.SetValue(&first);
    EXPECT_EQ(watcher.Calls.size(), 2u) << "the same object again does not raise";
    level.SetValue(&second);
    EXPECT_EQ(watcher.Calls.size(), 3u);
    EXPECT_EQ(level.PrevValue(), &first);
}

class Marker : public Engine::Behaviour {};

class GameValueHandleTest : public Engine::Testing::WorldFixture {};

TEST_F(GameValueHandleTest, AHandleValueComparesByIdentityAndReadsAsNoObjectOnceDestroyed) {
    using Ref = Engine::Handle<Marker>;
    GameValue<Ref> scene;
    Watcher<Ref> watcher(scene);
    Marker& first = world.CreateGameObject("First").AddComponent<Marker>();
    Marker& second = world.CreateGameObject("Second").AddComponent<Marker>();

    scene.SetValue(nullptr);
    EXPECT_EQ(watcher.Calls.size(), 1u) << "empty to empty raises";
    scene.SetValue(&first);
    scene.SetValue(Ref(first));
    EXPECT_EQ(watcher.Calls.size(), 2u) << "a fresh handle to the same object is the same value";
    scene.SetValue(&second);
    EXPECT_EQ(watcher.Calls.size(), 3u);
    EXPECT_EQ(scene.PrevValue().Get(), &first);

    // Copied while the second component is alive. Once that is destroyed, this handle and the
    // stored value have the same origin, yet setting one over the other still raises, because
    // neither refers to an object.
    const Ref stale = scene.Value();
    world.DestroyImmediate(second.GetGameObject());
    Steps(1);
    EXPECT_FALSE(scene.Value()) << "a destroyed component reads as no object";
    EXPECT_EQ(scene.Value().Get(), nullptr);

    scene.SetValue(stale);
    EXPECT_EQ(watcher.Calls.size(), 4u) << "a value that refers to nothing counts as changed";
    Marker& next = world.CreateGameObject("Next").AddComponent<Marker>();
    scene.SetValue(&next);
    EXPECT_EQ(watcher.Calls.size(), 5u);
    EXPECT_EQ(watcher.Calls.back().Value.Get(), &next);
}

} // namespace
