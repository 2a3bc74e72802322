/*
 * Each test sets up a scene with none, one or two Manager components, asks Manager::Instance() for
 * one and checks which object comes back and what was logged. The singleton keeps what it found
 * between calls, so the order of the accesses, destructions and activations inside a test is part
 * of what is tested. AllManagers searches the world directly and so checks the singleton's answer
 * from outside. The last test uses no fixture because it needs a process without a world.
 */
#include "core/Singleton.h"

#include "engine/log/Log.h"
#include "engine/world/World.h"
#include "tests/support/Probe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Engine::LogCapture;
using Engine::LogLevel;

// A named namespace: the warnings name the class by its short name.
namespace SingletonTesting {

// Awakened counts the Awake calls, which shows that an instance created by the singleton itself is
// awakened exactly once.
class Manager : public Tovarin::Core::Singleton<Manager> {
public:
    int Awakened = 0;
    void Awake() override { ++Awakened; }
};

class Settings : public Tovarin::Core::SerializedSingleton<Settings> {};

} // namespace SingletonTesting

namespace {

using SingletonTesting::Manager;
using SingletonTesting::Settings;

// Both texts are compared whole, so the brackets must hold the short class name without its
// namespace.
const std::string NoInstance =
    "There is no instance of [Manager] script at scene! It will be created automatically!";
const std::string Duplicate = "There are more than one instances of [Manager] at scene!";

class SingletonTest : public Engine::Testing::WorldFixture {
protected:
    std::vector<Manager*> AllManagers() {
        std::vector<Manager*> all;
        world.FindObjectsOfType(all, true);
        return all;
    }
};

TEST_F(SingletonTest, WithNoInstanceTheFirstAccessWarnsAndCreatesOneThatTheNextAccessFinds) {
    LogCapture log;
    // HasInstance has to be asked before Instance, which creates a Manager and would make these
    // three checks fail.
    EXPECT_FALSE(Manager::HasInstance());
    EXPECT_TRUE(AllManagers().empty()) << "asking creates nothing";
    EXPECT_TRUE(log.Entries().empty()) << "and logs nothing";

    Manager& created = Manager::Instance();
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].Level, LogLevel::Warning);
    EXPECT_EQ(log.Entries()[0].Message, NoInstance);
    EXPECT_EQ(created.Name(), "Manager");
    EXPECT_EQ(created.Awakened, 1);

    EXPECT_EQ(&Manager::Instance(), &created);
    EXPECT_EQ(&Manager::Instance(), &created);
    EXPECT_EQ(log.Entries().size(), 1u) << "the second access finds the new one and caches it";
    // The address comparisons would miss an extra Manager that was created and then ignored; this
    // count would not.
    EXPECT_EQ(AllManagers().size(), 1u);
    EXPECT_TRUE(Manager::HasInstance());
}

TEST_F(SingletonTest, AnExistingInstanceIsFoundSilentlyAndSearchedForAgainOnceDestroyed) {
    Manager& first = world.CreateGameObject("Managers").AddComponent<Manager>();
    LogCapture log;
    EXPECT_TRUE(Manager::HasInstance());
    EXPECT_EQ(&Manager::Instance(), &first);

    // The first one is gone before its replacement is added, so two are never alive together and
    // no duplicate warning is due. The reference first must not be used after this line.
    world.DestroyImmediate(first.GetGameObject());
    Steps(1);
    Manager& replacement = world.CreateGameObject("Later").AddComponent<Manager>();
    EXPECT_EQ(&Manager::Instance(), &replacement) << "a destroyed cached instance counts as empty";
    EXPECT_TRUE(log.Entries().empty());

    world.DestroyImmediate(replacement.GetGameObject());
    // No step lies between the destruction and this check: a destroyed instance stops counting at
    // once.
    EXPECT_FALSE(Manager::HasInstance());
    Manager::Instance();
    EXPECT_EQ(log.Count(LogLevel::Warning, NoInstance), 1);
}

TEST_F(SingletonTest, WithTwoInstancesItWarnsOnceAndKeepsTheFirstInSceneOrder) {
    Manager& first = world.CreateGameObject("First").AddComponent<Manager>();
    // First was created before Second, and that is the scene order the expected result relies on.
    world.CreateGameObject("Second").AddComponent<Manager>();
    LogCapture log;
    EXPECT_EQ(&Manager::Instance(), &first);
    EXPECT_EQ(&Manager::Instance(), &first);
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].Level, LogLevel::Warning);
    EXPECT_EQ(log.Entries()[0].Message, Duplicate);
}

TEST_F(SingletonTest, AnInstanceOnAnInactiveObjectIsNotFoundButACachedOneStays) {
    Manager& hidden = world.CreateGameObject("Hidden").AddComponent<Manager>();
    // Deactivated before the first access, so it is never cached. It stays in the world, which is
    // why the created one is told apart by address.
    hidden.GetGameObject().SetActive(false);
    LogCapture log;
    EXPECT_FALSE(Manager::HasInstance());
    Manager& created = Manager::Instance();
    EXPECT_NE(&created, &hidden);
    EXPECT_EQ(log.Count(LogLevel::Warning, NoInstance), 1);

    EXPECT_EQ(&Manager::Instance(), &created);
    // The same inactive state as the hidden one above, but after caching: being inactive bars an
    // object from the search, not from the cache.
    created.GetGameObject().SetActive(false);
    EXPECT_TRUE(Manager::HasInstance()) << "the cached instance is alive";
    EXPECT_EQ(&Manager::Instance(), &created);
}

TEST_F(SingletonTest, TheSerializedBaseBehavesTheSame) {
    LogCapture log;
    Settings& created = Settings::Instance();
    EXPECT_EQ(&Settings::Instance(), &created);
    EXPECT_EQ(
        log.Count(LogLevel::Warning,
                  "There is no instance of [Settings] script at scene! It will be created automatically!"),
        1);
    EXPECT_EQ(log.Entries().size(), 1u);
}

TEST(Singleton, WithoutAWorldAccessIsANullReferenceError) {
    // With a world present, Instance would create a Manager in it instead of throwing, so the test
    // is skipped rather than failed.
    if (Engine::World::Current())
        GTEST_SKIP() << "another test keeps a world alive";
    EXPECT_FALSE(Manager::HasInstance());
    EXPECT_THROW(Manager::Instance(), Engine::NullReferenceError);
}

} // namespace
