/*
 * Checks which animations a boss's BossAnimation asks for as boss and player respawn or die. A
 * scripted animation on the same boss writes down each request by name, so a test drives the
 * events directly and compares the log, including its order.
 */
#include "game/boss/BossAnimation.h"

#include "tests/game/boss/BossTestWorld.h"

#include <gtest/gtest.h>

using namespace Tovarin::Quellbrand;
using namespace Tovarin::Quellbrand::Testing;
using Engine::Vector3;

namespace {

class BossAnimationTest : public BossTestWorld {
protected:
    void Build() {
        BeginBoss(AddBossKind("Kind"));
        animation = &AddToBoss<ScriptedBossAnimation>();
        // The log has to be connected before the respawn, or the first taunt would go unrecorded.
        animation->Calls = &calls;
        observer = &AddToBoss<BossAnimation>();
        player = &AddPlayer(Vector3(0, 0, 8));
        FinishBoss();
    }

    ScriptedBossAnimation* animation = nullptr;
    BossAnimation* observer = nullptr;
    StickmanMain* player = nullptr;
    CallLog calls;
};

TEST_F(BossAnimationTest, TheWrapperIsFoundOnTheBossAndTheBossTauntsOnRespawnAndCelebratesThePlayersDeath) {
    Build();
    EXPECT_EQ(observer->Anim.Get(), animation);
    boss->Respawn();
    player->Death();
    boss->Death();
    EXPECT_EQ(calls, (CallLog{"Taunt", "Victory", "Death"}));
}

TEST_F(BossAnimationTest, ThePlayerDyingAfterTheBossFiresNoVictory) {
    Build();
    boss->Respawn();
    // The boss is already dead when the player dies, so "Death" ends the log and no "Victory"
    // follows it.
    boss->Death();
    player->Death();
    EXPECT_EQ(calls, (CallLog{"Taunt", "Death"}));
}

} // namespace
