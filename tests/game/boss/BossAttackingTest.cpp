/*
 * Checks when a boss's attack phases begin and stop under BossAttacking. TestPhase notes its
 * begins and stops with the game time in one shared log, and the tests run to a chosen time and
 * compare that log with a timetable. The scheduler counts its delay from the last attack time,
 * which a stop, or even a request to stop, moves forward. Build must come first, then changes to
 * phases or scheduler, then Start, which respawns the boss at time 0.
 */
#include "game/boss/BossAttacking.h"

#include "game/boss/BossAttackPhase.h"
#include "tests/game/boss/BossTestWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

using namespace Tovarin::Quellbrand;
using namespace Tovarin::Quellbrand::Testing;
using Engine::Vector3;

namespace {

// "A+@1.000" when A began at 1 s, "A-@3.000" when it stopped.
std::string At(const std::string& what, double time) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%s@%.3f", what.c_str(), time);
    return buffer;
}

// A phase that stops itself Duration seconds after it began and refuses to begin before ReadyAt.
class TestPhase : public BossAttackPhase {
public:
    CallLog* Calls = nullptr;
    float Duration = 1; // negative: never stops by itself
    float ReadyAt = 0;
    int StopWork = 0;

    // ReadyAt is an extra condition on top of the base class's own answer, so a phase can refuse
    // even when the scheduler's delay has passed.
    bool CanBegin() const override {
        return Engine::Time::GameTime() >= ReadyAt && BossAttackPhase::CanBegin();
    }
    // Ends the phase in the first frame at or after its end time: begun at 1 with a Duration of 2,
    // it stops at 3. A negative Duration skips this, and the phase runs until something else stops
    // it.
    void Update() override {
        if (IsActive() && Duration >= 0 && Engine::Time::GameTime() >= began + Duration)
            StopAttack();
    }

protected:
    // These hooks are the phase's actual work. Logging here rather than around the calls shows
    // when BeginAttack and StopAttack really did something.
    void OnAttackBegin() override {
        began = Engine::Time::GameTime();
        Note("+");
    }
    void OnAttackStop() override {
        ++StopWork;
        Note("-");
    }

private:
    void Note(const char* what) {
        if (Calls)
            Calls->push_back(At(Name() + what, Engine::Time::GameTime()));
    }
    float began = 0;
};

class BossAttackingTest : public BossTestWorld {
protected:
    // A boss with a scheduler, a weak part, and phases named by `names` in list order.
    BossAttacking& Build(const std::string& data, std::vector<std::string> names, float tauntLength = -1) {
        BeginBoss(AddBossKind("Kind", data));
        AddToBoss<BossPartsHandler>();
        scheduler = &AddToBoss<BossAttacking>();
        scheduler->TauntAnimProbability = 0;
        // A negative length leaves the boss without any animation; 0 is a real length and adds one
        // whose taunts end at once.
        if (tauntLength >= 0) {
            animation = &AddToBoss<ScriptedBossAnimation>();
            animation->TauntLength = tauntLength;
            animation->Calls = &calls;
            AddToBoss<BossAnimation>();
        }
        AddPart("Plate", Vector3(0, 2, 0), 100000);
        for (const std::string& name : names) {
            TestPhase& phase =
                world.CreateGameObject(name, &bossRoot->GetTransform()).AddComponent<TestPhase>();
            phase.Calls = &calls;
            phases.push_back(&phase);
            scheduler->AttackPhases.emplace_back(&phase);
        }
        player = &AddPlayer(Vector3(0, 0, 8));
        return *scheduler;
    }
    // Respawns the boss at game time 0, before the first frame.
    void Start() {
        FinishBoss().Respawn();
        // Drops the taunt of the respawn, so that the log holds the events that come after it. The
        // animation's own Taunts counter is untouched.
        calls.erase(
            std::remove_if(calls.begin(), calls.end(), [](const std::string& c) { return c == "Taunt"; }),
            calls.end());
    }
    // Phase entries are told from animation entries by the "@" in front of their time.
    CallLog PhaseCalls() const {
        CallLog out;
        for (const std::string& c : calls)
            if (c.find('@') != std::string::npos)
                out.push_back(c);
        return out;
    }

    BossAttacking* scheduler = nullptr;
    ScriptedBossAnimation* animation = nullptr;
    StickmanMain* player = nullptr;
    std::vector<TestPhase*> phases;
    CallLog calls;
};

TEST_F(BossAttackingTest, PhasesRunInListOrderFromTheSecondOneAttackModeDelayAfterEachStop) {
    Build(R"("AttackModeDelay": 1)", {"A", "B", "C"});
    phases[0]->Duration = phases[1]->Duration = 2;
    phases[2]->Duration = 0.5f;
    Start();
    for (TestPhase* phase : phases) {
        EXPECT_EQ(phase->Boss.Get(), boss);
        EXPECT_EQ(phase->Target.Get(), player);
    }
    RunUntil(9);
    // The scheduler starts at index 0 and moves on before picking, so B is first. With a delay of
    // 1: B runs from 1 to 3, C from 4 to 4.5, A from 5.5 to 7.5, and B again from 8.5.
    const CallLog expected = {At("B+", 1),   At("B-", 3),   At("C+", 4),  At("C-", 4.5),
                              At("A+", 5.5), At("A-", 7.5), At("B+", 8.5)};
    EXPECT_EQ(PhaseCalls(), expected);
    EXPECT_EQ(scheduler->CurrentPhaseIndex(), 1);
    // The time of A's stop, not of B's later begin at 8.5: beginning a phase leaves the value
    // alone.
    EXPECT_FLOAT_EQ(scheduler->LastAttackTime(), 7.5f);
}

struct TauntCase {
    float TauntLength;
    float Probability;
    CallLog Expected;
};

class Taunts : public BossAttackingTest, public testing::WithParamInterface<TauntCase> {};

TEST_P(Taunts, NoPhaseBeginsWhileTheTauntPlaysEvenWhenTheDelayHasPassed) {
    const TauntCase& c = GetParam();
    Build(R"("AttackModeDelay": 1)", {"A"}, c.TauntLength);
    scheduler->TauntAnimProbability = c.Probability;
    Start();
    EXPECT_EQ(animation->Taunts, 1) << "the boss taunts on respawn";
    RunUntil(6);
    EXPECT_EQ(PhaseCalls(), c.Expected);
}

// A phase begins at the later of two times: the end of the delay and the end of the taunt. In the
// first case the stop at 2.5 allows the next phase at 3.5, but the 1.5 s taunt lasts until 4. The
// stop at 5 then holds the phase until 6.5, past the end of the test. A probability of 0 removes
// the taunt after a stop but not the one on respawn.
INSTANTIATE_TEST_SUITE_P(
    BossAttackingTest, Taunts,
    testing::Values(
        // The respawn taunt holds the first phase; the taunt after each stop holds the next.
        TauntCase{1.5f, 1, {At("A+", 1.5), At("A-", 2.5), At("A+", 4), At("A-", 5)}},
        // Without a taunt after the stop the delay alone decides.
        TauntCase{1.5f, 0, {At("A+", 1.5), At("A-", 2.5), At("A+", 3.5), At("A-", 4.5), At("A+", 5.5)}},
        // A taunt shorter than the delay changes nothing.
        TauntCase{0.25f, 1, {At("A+", 1), At("A-", 2), At("A+", 3), At("A-", 4), At("A+", 5), At("A-", 6)}}));

TEST_F(BossAttackingTest, WithStopAttackOnHitHitsFasterThanTheDelayStarveTheScheduleAndStopARunningPhase) {
    Build(R"("AttackModeDelay": 1, "StopAttackOnHit": true)", {"A"});
    phases[0]->Duration = 5;
    Start();
    // Each hit sets the last attack time anew, even with no phase running. The last one comes at
    // 6, so the first phase begins at 7, one delay later.
    for (double t = 0.5; t <= 6; t += 0.5) {
        RunUntil(t);
        HitPart("Plate", 1);
    }
    EXPECT_TRUE(PhaseCalls().empty()) << "a hit every 0.5 s against a delay of 1 s";

    RunUntil(7.5);
    ASSERT_EQ(PhaseCalls(), CallLog{At("A+", 7)});
    HitPart("Plate", 1);
    EXPECT_EQ(PhaseCalls().back(), At("A-", 7.5)) << "the hit stops the running phase";
    RunUntil(9);
    EXPECT_EQ(PhaseCalls().back(), At("A+", 8.5));
}

TEST_F(BossAttackingTest, ASecondStopAfterThePhaseEndedItselfDoesNothing) {
    // With a length of 0 and a probability of 1, each stop callback adds a taunt without delaying
    // anything, so the number of taunts counts the callbacks.
    Build(R"("AttackModeDelay": 1, "StopAttackOnHit": true)", {"A"}, 0);
    scheduler->TauntAnimProbability = 1;
    Start();
    RunUntil(2);
    ASSERT_EQ(PhaseCalls(), (CallLog{At("A+", 1), At("A-", 2)}));
    const int taunts = animation->Taunts;
    // At 2.5 the phase has ended by itself and the next is not due until 3, so the hit finds
    // nothing running.
    RunUntil(2.5);
    HitPart("Plate", 1);
    EXPECT_EQ(phases[0]->StopWork, 1);
    EXPECT_EQ(animation->Taunts, taunts) << "no second stop callback, so no second taunt draw";
    EXPECT_FLOAT_EQ(scheduler->LastAttackTime(), 2.5f) << "the stop request still marks the time";
}

TEST_F(BossAttackingTest, InListOrderARefusingPhaseHoldsTheScheduleWithoutStartingAnother) {
    Build(R"("AttackModeDelay": 1)", {"A", "B"});
    phases[1]->ReadyAt = 5;
    Start();
    RunUntil(8);
    // B is due at 1 but refuses until 5. A, which would be ready, is not taken in its place, and
    // the order carries on after B: it stops at 6 and A begins at 7.
    const CallLog expected = {At("B+", 5), At("B-", 6), At("A+", 7), At("A-", 8)};
    EXPECT_EQ(PhaseCalls(), expected);
}

TEST_F(BossAttackingTest, InRandomOrderARefusingPhaseIsSkippedAndAnotherMayRunTwiceInARow) {
    Build(R"("AttackModeDelay": 0.5)", {"A", "B"});
    scheduler->RandomOrder = true;
    // A is never ready within the test, so all progress has to come from drawing B again and
    // again.
    phases[0]->ReadyAt = 1e9f;
    phases[1]->Duration = 0.25f;
    Start();
    RunUntil(10);
    const CallLog seen = PhaseCalls();
    // At its quickest B repeats after 0.75 s, its own 0.25 plus the delay of 0.5. Ten entries in
    // 10 seconds leave room for draws that fall on A.
    ASSERT_GE(seen.size(), 10u);
    for (const std::string& c : seen)
        EXPECT_EQ(c[0], 'B') << c;
}

TEST_F(BossAttackingTest, TheBossDeathStopsTheRunningPhaseOnceAndNothingStartsAfterwards) {
    Build(R"("AttackModeDelay": 1)", {"A"});
    // The phase would run on for good, so the stop at 2 can come from the boss's death alone.
    phases[0]->Duration = -1;
    Start();
    RunUntil(2);
    boss->Death();
    EXPECT_EQ(phases[0]->StopWork, 1);
    RunUntil(10);
    EXPECT_EQ(PhaseCalls(), (CallLog{At("A+", 1), At("A-", 2)}));
}

TEST_F(BossAttackingTest, ThePlayersDeathLetsTheRunningPhaseEndByItselfAndNothingStartsAfterwards) {
    Build(R"("AttackModeDelay": 1)", {"A"});
    phases[0]->Duration = 2;
    Start();
    RunUntil(2);
    player->Death();
    RunUntil(10);
    // The phase begun at 1 runs its full 2 seconds. Another would be due at 4, and none comes up
    // to 10.
    EXPECT_EQ(PhaseCalls(), (CallLog{At("A+", 1), At("A-", 3)}));
}

TEST_F(BossAttackingTest, BeginAndStopRunTheirWorkOnceEachWithTheCallbackAfterTheWork) {
    Build("", {"A"});
    Start();
    TestPhase& phase = *phases[0];
    phase.Duration = -1;
    // The callbacks note whether the phase counts as active while they run: it still does in
    // OnBegan and no longer does in OnStopped.
    phase.OnBegan = [&] { calls.push_back(phase.IsActive() ? "OnBegan(active)" : "OnBegan"); };
    phase.OnStopped = [&] { calls.push_back(phase.IsActive() ? "OnStopped(active)" : "OnStopped"); };
    calls.clear();
    // No frame passes between these calls, so the times are all 0. The stop before any begin, the
    // second begin and the second stop must leave no trace in the log.
    phase.StopAttack();
    phase.BeginAttack();
    phase.BeginAttack();
    phase.StopAttack();
    phase.StopAttack();
    const CallLog expected = {At("A+", 0), "OnBegan(active)", At("A-", 0), "OnStopped"};
    EXPECT_EQ(calls, expected);
}

} // namespace
