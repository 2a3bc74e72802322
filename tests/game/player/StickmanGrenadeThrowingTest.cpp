/*
 * Follows a grenade throw frame by frame, from raising the animation layer through the release to
 * the layer going down, and checks the direction the gun takes. Build sets up a boss with one part
 * as the target and the stickman, and listens to the grenade gun, so that a shot is recorded with
 * its frame and direction. The tests then throw or abort, step the world and compare those
 * records.
 */
#include "game/player/StickmanGrenadeThrowing.h"

#include "core/Listener.h"
#include "game/boss/BossPartsHandler.h"
#include "game/flow/SignalBus.h"
#include "game/weapons/BulletPhysics.h"
#include "tests/game/player/StickmanTestWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace Tovarin::Quellbrand;
using namespace Tovarin::Quellbrand::Testing;
using Engine::Vector2;
using Engine::Vector3;
using Tovarin::Core::Listener;

namespace {

// Throw delay 0.25 s and a throw clip of 0.5 s, frames of a sixteenth: the release comes four
// frames after the throw and the layer goes down four frames later.
class StickmanGrenadeThrowingTest : public StickmanTestWorld {
protected:
    void Build(StickmanOptions options = {}) {
        BeginBossWithParts();
        AddLonePart("Target", Vector3(0, 1, 0), 1000);
        StartBoss();
        MakeStickman(options);
        grenadeGun->CurrentBullet = &GrenadeKind();
        grenadeGun->OnFired.AddListener(Listener<>::Function(this, grenadeGun, [this] {
            fired.push_back(Engine::Time::FrameCount());
            firedForward.push_back(grenadeGun->GetTransform().Forward());
        }));
        Frames(1, Frame); // the grenade gun's cooldown is 0: it can fire from the first frame
        start = Engine::Time::FrameCount();
    }
    // The whole part of the speed names the kind, 12 giving Grenade12, and an existing kind of
    // that name is returned instead of a second being added.
    const BulletSettings& GrenadeKind(float speed = 12) {
        const std::string name = "Grenade" + std::to_string(static_cast<int>(speed));
        if (const BulletSettings* kind = assets.Settings<BulletSettings>(name))
            return *kind;
        return AddBulletKind(name, R"("Damage": 50, "PhysicsData": {"StartSpeed": )" + std::to_string(speed) +
                                       R"(, "Gravity": 10})");
    }
    // Frames since Build() of the grenades fired so far.
    std::vector<int64_t> FiredAt() const {
        std::vector<int64_t> at;
        for (int64_t f : fired)
            at.push_back(f - start);
        return at;
    }
    float Layer() const { return animator->GetLayerWeight(1); }
    // The angle between the gun's direction before an immediate throw and the grenade's launch.
    float TurnOfAnImmediateThrow(bool bossDead) {
        grenadeGun->GetTransform().SetForward(Vector3(0.3f, 0.2f, 1));
        const Vector3 before = grenadeGun->GetTransform().Forward();
        if (bossDead)
            boss->Death();
        throwing->ThrowImmidieate();
        EXPECT_EQ(fired.size(), 1u) << "the gun fires whether or not it was turned";
        // Nothing fired gives −1, an angle that cannot occur and fails the callers' check for 0.
        return fired.empty() ? -1.0f : Engine::Math::Angle(firedForward[0], before);
    }

    int64_t start = 0;
    std::vector<int64_t> fired;
    std::vector<Vector3> firedForward;
};

TEST_F(StickmanGrenadeThrowingTest, TheThrowRaisesTheLayerReleasesAfterTheDelayAndLowersItAtTheClipsEnd) {
    Build();
    throwing->Throw();
    EXPECT_TRUE(throwing->WaitForThrow);
    EXPECT_EQ(Layer(), 1.0f);
    EXPECT_TRUE(animator->GetBool("ThrowRight")) << "never run: the right hand";
    Frames(3, Frame);
    EXPECT_TRUE(fired.empty());
    EXPECT_TRUE(animator->IsInState("ThrowRight", 1));
    Frames(1, Frame);
    EXPECT_EQ(FiredAt(), (std::vector<int64_t>{4}));
    EXPECT_FALSE(throwing->WaitForThrow);
    EXPECT_EQ(Layer(), 1.0f) << "the follow-through";
    // Seven frames after the throw the clip of 0.5 s is one frame short of its end, so the layer
    // is still up; it drops on the eighth.
    Frames(3, Frame);
    EXPECT_EQ(Layer(), 1.0f);
    Frames(1, Frame);
    EXPECT_EQ(Layer(), 0.0f);
}

TEST_F(StickmanGrenadeThrowingTest, TheHandIsTheSideLastRunTo) {
    Build();
    movement->Move(Vector2(-0.3f, 0));
    movement->Stop();
    throwing->Throw();
    EXPECT_TRUE(animator->GetBool("ThrowLeft"));
    EXPECT_FALSE(animator->GetBool("ThrowRight"));
    // More than the eight frames a throw takes, so the second Throw starts a new one and does not
    // release a pending grenade.
    Frames(10, Frame);
    movement->Move(Vector2(0, 0));
    throwing->Throw();
    EXPECT_TRUE(animator->GetBool("ThrowRight")) << "x = 0 counts as the right";
}

TEST_F(StickmanGrenadeThrowingTest, ASecondGrenadeDuringTheWindUpReleasesTheFirstAtOnceAndStartsAnotherThrow) {
    Build();
    throwing->Throw();
    Frames(2, Frame);
    // The first grenade leaves at frame 2 instead of 4, and the new wind-up counts from there:
    // release at 2 + 4 = 6, layer down at 2 + 8 = 10.
    throwing->Throw();
    EXPECT_EQ(FiredAt(), (std::vector<int64_t>{2})) << "the pending grenade goes now";
    EXPECT_TRUE(throwing->WaitForThrow);
    EXPECT_EQ(Layer(), 1.0f);
    Frames(4, Frame);
    EXPECT_EQ(FiredAt(), (std::vector<int64_t>{2, 6})) << "the second one at its own release";
    Frames(4, Frame);
    EXPECT_EQ(Layer(), 0.0f);
}

TEST_F(StickmanGrenadeThrowingTest, TheSecondGrenadeOfAWindUpIsLostWhenTheGunIsStillCoolingAtItsRelease) {
    StickmanOptions options;
    options.GrenadeGun = R"("Cooldown": 0.5, "BulletsAmount": 1, "InfiniteAmmo": true)";
    Build(options);
    Frames(8, Frame); // past the first cooldown
    throwing->Throw();
    Frames(2, Frame);
    throwing->Throw();
    EXPECT_EQ(fired.size(), 1u);
    // The second release comes due on the fourth of these frames, with half of the 0.5 s cooldown
    // still to run. The grenade is dropped, not held back: WaitForThrow is false and the two
    // frames after it bring no shot.
    Frames(6, Frame);
    EXPECT_EQ(fired.size(), 1u) << "0.25 s after the first grenade the gun is still cooling";
    EXPECT_FALSE(throwing->WaitForThrow);
}

TEST_F(StickmanGrenadeThrowingTest, AGunThatCannotFireThrowsNothing) {
    StickmanOptions options;
    options.GrenadeGun = R"("Cooldown": 10, "BulletsAmount": 1, "InfiniteAmmo": true)";
    Build(options);
    // The cooldown also runs from the gun's start, so one frame in, Throw is refused and leaves
    // the layer and the hand as they were.
    throwing->Throw();
    EXPECT_FALSE(throwing->WaitForThrow);
    EXPECT_EQ(Layer(), 0.0f);
    EXPECT_FALSE(animator->GetBool("ThrowRight"));
    Frames(10, Frame);
    EXPECT_TRUE(fired.empty());
}

TEST_F(StickmanGrenadeThrowingTest, TheGrenadeFliesTheFlatterArcToALivePart) {
    Build();
    throwing->Throw();
    Frames(4, Frame);
    ASSERT_EQ(fired.size(), 1u);
    Vector3 flatter, steeper;
    const Vector3 hand = grenadeGun->FirePivot->Position();
    // Speed 12 and gravity 10 must match the default GrenadeKind, or the arcs computed here would
    // not be those of the throw. A result of 2 means both arcs exist.
    ASSERT_EQ(BulletPhysics::CalculateDirectionForTarget(hand, 12, parts.at("Target")->GetTransform().Position(), 10,
                                                         flatter, steeper),
              2);
    EXPECT_LT(Engine::Math::Angle(firedForward[0], flatter), 0.01f);
    EXPECT_GT(Engine::Math::Angle(flatter, steeper), 10) << "the two arcs differ";
}

TEST_F(StickmanGrenadeThrowingTest, APartOutOfReachLeavesTheGunsDirection) {
    Build();
    // At speed 3 and gravity 10 the range on level ground is 3² / 10 = 0.9, too short for the
    // part, so there is no arc to turn to.
    grenadeGun->CurrentBullet = &GrenadeKind(3);
    EXPECT_NEAR(TurnOfAnImmediateThrow(false), 0, 0.01f);
}

TEST_F(StickmanGrenadeThrowingTest, ADeadBossIsNotAimedAt) {
    Build();
    EXPECT_NEAR(TurnOfAnImmediateThrow(true), 0, 0.01f);
}

TEST_F(StickmanGrenadeThrowingTest, WithoutAThrowClipTheFollowThroughEndsOnTheNextFrame) {
    StickmanOptions options;
    options.WithThrowClip = false;
    Build(options);
    throwing->Throw();
    Frames(4, Frame);
    EXPECT_EQ(FiredAt(), (std::vector<int64_t>{4}));
    EXPECT_EQ(Layer(), 1.0f);
    Frames(1, Frame);
    EXPECT_EQ(Layer(), 0.0f);
}

TEST_F(StickmanGrenadeThrowingTest, AbortStopsTheThrowAndTheNextThrowReleasesThePendingGrenade) {
    Build();
    throwing->Throw();
    throwing->Abort();
    EXPECT_EQ(Layer(), 0.0f);
    Frames(10, Frame);
    EXPECT_TRUE(fired.empty());
    // Abort lowers the layer and stops the countdown but leaves this flag set, and Throw takes a
    // set flag as a grenade to release at once, here at frame 10.
    EXPECT_TRUE(throwing->WaitForThrow);
    throwing->Throw();
    EXPECT_EQ(FiredAt(), (std::vector<int64_t>{10}));
}

} // namespace
