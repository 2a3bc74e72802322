/*
 * Checks the static signal catalogue: its member list, raising only on a change, the reset to
 * starting values, and what is left of references and listeners when their scene is unloaded. The
 * values live as long as the program and pass from one test to the next, so a test works relative
 * to what it finds or puts things back.
 */
#include "game/flow/SignalBus.h"

#include "engine/object/Transform.h"
#include "engine/world/World.h"
#include "tests/support/Probe.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Tovarin::Quellbrand;

TEST(SignalBus, HasItsMembersInDeclarationOrder) {
    std::vector<std::string> names;
    // The members have different types, so the visitor is a generic lambda that keeps just the
    // name.
    SignalBus::VisitMembers([&](const char* name, auto&) { names.push_back(name); });
    const std::vector<std::string> expected = {
        "FinishInterAdsRequest", "BossLevelIndex", "CurrentLevel", "LevelSucceed", "Lobby",
        "LevelLoad", "LevelStart", "Level", "LevelFinish", "FightScene", "FigntSceneLogic", "Player",
        "CurrentBoss", "BossHealthCurrent", "BossHealthMax", "BossRespawned", "BossDead", "PlayerDead",
        "LevelSceneStart", "LevelSceneFinish", "DefaultSpawnParent", "PlayerReadyRequest",
        "BossBeatedCount", "BossBeatedRecord", "PlayerAmmoCount"};
    EXPECT_EQ(names, expected);
    // Other tests of this program set the values; a player they made is gone and reads as none.
    EXPECT_FALSE(SignalBus::Player.Value());
}

TEST(SignalBus, AmmoCountSetEveryFrameRaisesOnlyOnChange) {
    int calls = 0;
    auto listener = Tovarin::Core::Listener<int>::Function(nullptr, &calls, [&](int) { ++calls; });
    SignalBus::PlayerAmmoCount.AddListener(listener);
    // The old count is unknown here, so the new one is taken relative to it: start + 3 is a change
    // the first time and none in the four calls after.
    const int start = SignalBus::PlayerAmmoCount.Value();
    for (int frame = 0; frame < 5; ++frame)
        SignalBus::PlayerAmmoCount.SetValue(start + 3);
    // Removed before the old value is restored, or that change would be counted as well.
    SignalBus::PlayerAmmoCount.RemoveListener(listener);
    SignalBus::PlayerAmmoCount.SetValue(start);
    EXPECT_EQ(calls, 1);
}

TEST(SignalBus, ResetValuesPutsEveryValueBackWithoutRaising) {
    // Each of the three is moved off its starting value first, else the checks after the reset
    // would prove nothing.
    SignalBus::LevelSucceed.SetValue(false);
    SignalBus::BossHealthMax.SetValue(925);
    SignalBus::BossLevelIndex.SetValue(3);
    int calls = 0;
    auto listener = Tovarin::Core::Listener<int>::Function(nullptr, &calls, [&](int) { ++calls; });
    SignalBus::BossHealthMax.AddListener(listener);
    SignalBus::ResetValues();
    EXPECT_TRUE(SignalBus::LevelSucceed.Value());
    EXPECT_EQ(SignalBus::BossHealthMax.Value(), 0);
    EXPECT_EQ(SignalBus::BossLevelIndex.Value(), 0);
    EXPECT_EQ(calls, 0);
    SignalBus::BossHealthMax.SetValue(925);
    EXPECT_EQ(calls, 1) << "the same value as before the reset is a change again";
    SignalBus::BossHealthMax.RemoveListener(listener);
    SignalBus::ResetValues();
}

namespace {

// A scene component that listens to the catalogue and forgets to remove itself.
class ForgetfulListener : public Engine::Behaviour {
public:
    // Points at a counter in the test, which is still there after the component is gone; it must
    // be set before Lobby is raised.
    int* Count = nullptr;
    void OnLobby() { ++*Count; }
};

class SignalBusSceneTest : public Engine::Testing::WorldFixture {
protected:
    // Runs before the base fixture takes the world down, so the bus keeps no reference into it for
    // later tests.
    ~SignalBusSceneTest() override { SignalBus::DefaultSpawnParent.SetValue(nullptr); }
};

TEST_F(SignalBusSceneTest, ReferencesToAnUnloadedSceneReadAsNoObjectUntilTheNextSceneOverwritesThem) {
    ASSERT_TRUE(assets.AddScene("Next", R"({"objects": []})"));
    int changes = 0;
    auto watch = Tovarin::Core::Listener<Engine::Handle<Engine::Transform>>::Function(
        nullptr, &changes, [&](Engine::Handle<Engine::Transform>) { ++changes; });
    SignalBus::DefaultSpawnParent.AddListener(watch);
    int lobbies = 0;
    ForgetfulListener& forgetful = world.CreateGameObject("Forgetful").AddComponent<ForgetfulListener>();
    forgetful.Count = &lobbies;
    SignalBus::Lobby.AddListener(Tovarin::Core::Listener<>::Bind<&ForgetfulListener::OnLobby>(&forgetful));

    SignalBus::DefaultSpawnParent.SetValue(&world.CreateGameObject("Spawned").GetTransform());
    ASSERT_TRUE(SignalBus::DefaultSpawnParent.Value());
    ASSERT_TRUE(world.LoadSceneNow("Next"));
    Steps(1);
    EXPECT_FALSE(SignalBus::DefaultSpawnParent.Value());
    SignalBus::Lobby.Raise();
    EXPECT_EQ(lobbies, 0) << "a listener gone with its scene is not called";

    Engine::Transform& next = world.CreateGameObject("Spawned").GetTransform();
    SignalBus::DefaultSpawnParent.SetValue(&next);
    EXPECT_EQ(SignalBus::DefaultSpawnParent.Value().Get(), &next);
    // One for each of the two SetValue calls; the reference going empty with its scene raises
    // nothing.
    EXPECT_EQ(changes, 2);
    SignalBus::DefaultSpawnParent.RemoveListener(watch);
}

} // namespace
