/*
 * Checks how a fight begins, ends on the first death and reports its result through SignalBus. The
 * fixture creates a boss, a player and the fight logic, and records the signals it watches in the
 * order they are raised. Tests then cause deaths directly, by scripted keys or by destroying
 * objects, and compare that record and LevelSucceed with what they expect. SignalBus and AutoBegin
 * outlive a test, so TearDown removes the listeners and restores the flag.
 */
#include "game/flow/FightSceneLogic.h"

#include "engine/log/Log.h"
#include "engine/world/World.h"
#include "game/boss/BossMain.h"
#include "game/flow/SignalBus.h"
#include "game/player/StickmanMain.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Tovarin::Quellbrand;

namespace {

// Plays key presses from a list of frame numbers. Both keys are released at every poll before the
// frame's presses are applied, so a press lasts one frame and must be listed again to repeat.
class KeyScript : public Engine::InputSource {
public:
    std::vector<std::pair<int64_t, Engine::KeyCode>> Presses;
    void Poll(int64_t frame, Engine::InputState& state) override {
        for (auto k : {Engine::KeyCode::W, Engine::KeyCode::L})
            state.SetKey(k, false);
        for (auto& [f, k] : Presses)
            if (f == frame)
                state.SetKey(k, true);
    }
};

struct FightSceneLogicTest : testing::Test {
    // Declared before the world and so destroyed after it, which means that messages logged while
    // the world is torn down are captured as well.
    Engine::LogCapture log; // the actors here have no settings; keep the output quiet
    Engine::World world;
    KeyScript keys;
    BossMain* boss = nullptr;
    StickmanMain* player = nullptr;
    FightSceneLogic* logic = nullptr;
    std::vector<std::string> raised;
    int finishes = 0;

    void SetUp() override {
        // Switched off so that stepping the world does not start the fight before a test calls
        // Begin.
        FightSceneLogic::AutoBegin = false;
        world.SetInputSource(&keys);
        boss = &world.CreateGameObject("Boss").AddComponent<BossMain>();
        player = &world.CreateGameObject("Player").AddComponent<StickmanMain>();
        logic = &world.CreateGameObject("Logic").AddComponent<FightSceneLogic>();
        Watch(SignalBus::LevelSceneStart, "LevelSceneStart");
        Watch(SignalBus::LevelSceneFinish, "LevelSceneFinish");
        Watch(SignalBus::BossDead, "BossDead");
        Watch(SignalBus::PlayerDead, "PlayerDead");
    }
    void TearDown() override {
        for (auto& remove : removals)
            remove();
        FightSceneLogic::AutoBegin = true;
    }

    // Records the signal's name on each raise. The matching removal keeps a copy of the listener,
    // because RemoveListener needs it again in TearDown; the lambda uses this fixture and must not
    // stay registered after it is gone.
    void Watch(Tovarin::Core::GameSignal<>& signal, std::string name) {
        auto l = Tovarin::Core::Listener<>::Function(this, &signal, [this, name] { raised.push_back(name); });
        signal.AddListener(l);
        removals.push_back([&signal, l] { signal.RemoveListener(l); });
    }

    std::vector<std::function<void()>> removals;
};

} // namespace

TEST_F(FightSceneLogicTest, BeginRespawnsBothAndTheFirstDeathDecides) {
    logic->Begin();
    EXPECT_TRUE(logic->HasBegan());
    EXPECT_TRUE(boss->IsAlive());
    EXPECT_TRUE(player->IsAlive());
    // Both die within one frame: only the first death reaches the fight.
    player->Death();
    boss->Death();
    EXPECT_FALSE(logic->HasBegan());
    EXPECT_FALSE(SignalBus::LevelSucceed.Value());
    // The player's death ends the fight at once, so LevelSceneFinish comes before BossDead. The
    // boss's later death is still signalled, but brings no second finish and does not turn the
    // loss into a win.
    const std::vector<std::string> expected = {"LevelSceneStart", "PlayerDead", "LevelSceneFinish", "BossDead"};
    EXPECT_EQ(raised, expected);
}

TEST_F(FightSceneLogicTest, TestKeysKillWhileTheFightRunsAndDoNothingAfter) {
    keys.Presses = {{1, Engine::KeyCode::W}, {3, Engine::KeyCode::W}, {4, Engine::KeyCode::L}};
    world.Step(1 / 60.f); // frame 0: start
    logic->Begin();
    world.Step(1 / 60.f); // frame 1: W
    EXPECT_TRUE(SignalBus::LevelSucceed.Value());
    EXPECT_FALSE(boss->IsAlive());
    world.Step(1 / 60.f);
    // Revives the boss so that a W key still active after the fight would visibly kill it. The
    // player is alive since Begin and serves the same purpose for L.
    boss->Respawn();
    world.Step(1 / 60.f); // frame 3: W after the fight ended
    world.Step(1 / 60.f); // frame 4: L after the fight ended
    EXPECT_TRUE(boss->IsAlive());
    EXPECT_TRUE(player->IsAlive());
    int finished = 0;
    for (auto& r : raised)
        finished += r == "LevelSceneFinish";
    EXPECT_EQ(finished, 1);
}

TEST_F(FightSceneLogicTest, AutoBeginStartsTheFightOnTheFirstFrame) {
    FightSceneLogic::AutoBegin = true;
    auto& second = world.CreateGameObject("Logic2").AddComponent<FightSceneLogic>();
    // SetUp has already created a logic, so this also shows that the newest one replaces it in the
    // signal.
    EXPECT_EQ(SignalBus::FigntSceneLogic.Value().Get(), &second) << "creation publishes the logic";
    world.Step(1 / 60.f);
    EXPECT_TRUE(second.HasBegan());
}

// Leaving a level destroys whatever outlived the fight. A survivor destroyed alive still raises its
// death signal, but that ends nothing: a fight decided stays decided, and a fight left while it runs
// is neither won nor lost, whichever goes first, the actors or the logic.
TEST_F(FightSceneLogicTest, ActorsGoingWithTheSceneDecideNoFight) {
    // In the won row the boss is already dead when it is destroyed, so BossDead appears once,
    // while the surviving player adds PlayerDead after the finish. The left rows hold both deaths
    // but no LevelSceneFinish.
    const struct {
        const char* Ending;
        bool LogicFirst;
        bool Succeeded;
        std::vector<std::string> Raised;
    } cases[] = {
        {"won", false, true, {"LevelSceneStart", "BossDead", "LevelSceneFinish", "PlayerDead"}},
        {"lost", false, false, {"LevelSceneStart", "PlayerDead", "LevelSceneFinish", "BossDead"}},
        {"left", false, false, {"LevelSceneStart", "BossDead", "PlayerDead"}},
        {"left", true, false, {"LevelSceneStart", "BossDead", "PlayerDead"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Ending) + (c.LogicFirst ? ", logic destroyed first" : ""));
        raised.clear();
        // The won row leaves this true; without the reset that result could carry over into a
        // later row.
        SignalBus::LevelSucceed.SetValue(false);
        boss = &world.CreateGameObject("Boss").AddComponent<BossMain>();
        player = &world.CreateGameObject("Player").AddComponent<StickmanMain>();
        logic = &world.CreateGameObject("Logic").AddComponent<FightSceneLogic>();
        logic->Begin();
        if (std::string(c.Ending) == "won")
            boss->Death();
        else if (std::string(c.Ending) == "lost")
            player->Death();
        // With the logic gone first, the actors' death signals find no fight to end; otherwise the
        // logic is still there and must ignore them by itself.
        if (c.LogicFirst)
            world.DestroyImmediate(logic->GetGameObject());
        world.DestroyImmediate(boss->GetGameObject());
        world.DestroyImmediate(player->GetGameObject());
        if (!c.LogicFirst)
            world.DestroyImmediate(logic->GetGameObject());
        EXPECT_EQ(raised, c.Raised);
        EXPECT_EQ(SignalBus::LevelSucceed.Value(), c.Succeeded);
        // Nothing of the destroyed logic is left listening.
        SignalBus::BossDead.Raise();
        SignalBus::PlayerDead.Raise();
        EXPECT_EQ(SignalBus::LevelSucceed.Value(), c.Succeeded);
    }
}
