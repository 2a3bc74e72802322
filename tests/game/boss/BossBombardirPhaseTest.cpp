/*
 * Follows a boss's bombing phase from the scheduler's start signal through the throws of a
 * magazine to the reload that ends it. Build puts together boss, turning pivot, gun, marker
 * template and scheduler; Start then respawns the boss and records the times of begins, stops and
 * throws, along with the target at each throw. The tests run in short frames and compare these
 * records with the bombs, markers and gun state in the world. Changes to the phase or gun are made
 * between Build and Start, unless a test changes them in mid-flight on purpose.
 */
#include "game/boss/BossBombardirPhase.h"

#include "core/Listener.h"
#include "engine/log/Log.h"
#include "engine/math/Math.h"
#include "game/boss/BombMarker.h"
#include "game/boss/BossAttacking.h"
#include "game/boss/BossMovement.h"
#include "game/weapons/BulletPhysics.h"
#include "tests/game/boss/BossTestWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace Tovarin::Quellbrand;
using namespace Tovarin::Quellbrand::Testing;
using Engine::Vector3;

namespace {

// A frame length that game time adds up exactly, so that throws come at known frames.
constexpr float Frame = 1.0f / 32;

class BossBombardirPhaseTest : public BossTestWorld {
protected:
    // A boss at the origin facing +z, with its turning, a scripted animation whose throw releases
    // 0.25 s in, a scheduler with the bombardier as its only phase, and a bomb gun on its pivot
    // with the given GunData; the player stands 10 units ahead.
    BossBombardirPhase& Build(const std::string& gunData = R"("Cooldown": 0.2, "BulletsAmount": 10,
                                  "InfiniteAmmo": true, "ReloadDuration": 3)",
                              const std::string& bossData = R"("AttackModeDelay": 1)") {
        // On level ground a speed of 16 reaches about 16 * 16 / 9.81 = 26 units, well past the
        // player at 10. The 5 second timer decides when a bomb, and with it its marker,
        // disappears.
        bomb = &AddBulletKind("Bomb",
                              R"("AutoDestoryTimer": 5, "PhysicsData": {"StartSpeed": 16, "Gravity": 9.81})");
        EXPECT_TRUE(assets.AddSettings("BombGun",
                                       R"({"type": "GunSettings", "fields": {"Data": {)" + gunData + "}}}"));
        EXPECT_TRUE(assets.AddTemplate(
            "Marker", R"({"objects": [{"name": "Marker", "components": [{"type": "BombMarker"}]}]})"));

        BeginBoss(AddBossKind("Kind", bossData));
        AddToBoss<BossPartsHandler>();
        AddPart("Plate", Vector3(0, 2, 0), 100000);
        // The gun hangs on this pivot, which is also what BossMovement turns, so aiming the boss
        // carries the gun and its muzzle along.
        Engine::GameObject& pivot = world.CreateGameObject("Pivot", &bossRoot->GetTransform());
        pivot.GetTransform().SetLocalPosition(Vector3(0, 3, 0));
        movement = &AddToBoss<BossMovement>();
        movement->RotatePivot = &pivot.GetTransform();
        animation = &AddToBoss<ScriptedBossAnimation>();
        animation->ReleaseDelay = 0.25f;
        AddToBoss<BossAnimation>();
        scheduler = &AddToBoss<BossAttacking>();
        scheduler->TauntAnimProbability = 0;

        Engine::GameObject& gunObject = world.CreateGameObject("BombGun", &pivot.GetTransform());
        gunObject.GetTransform().SetLocalPosition(Vector3(0.8f, 0.5f, 0));
        Engine::GameObject& muzzle = world.CreateGameObject("Muzzle", &gunObject.GetTransform());
        gun = &gunObject.AddComponent<Gun>();
        gun->Settings = assets.Settings<GunSettings>("BombGun");
        gun->CurrentBullet = bomb;
        gun->FirePivot = &muzzle.GetTransform();

        phase = &world.CreateGameObject("Bombardier", &bossRoot->GetTransform())
                     .AddComponent<BossBombardirPhase>();
        phase->Gun = gun;
        phase->MarkerPrefab = Engine::TemplateRef<BombMarker>(assets.FindTemplate("Marker"));
        scheduler->AttackPhases.emplace_back(phase);
        player = &AddPlayer(Vector3(0, 0, 10));
        return *phase;
    }

    // Respawns the boss at game time 0 and records every begin, stop and throw from then on.
    void Start() {
        FinishBoss().Respawn();
        // The target is read while the gun reports the shot, before the phase picks the next one,
        // so targets[i] is what throw i was aimed at.
        gun->OnFired.AddListener(Tovarin::Core::Listener<>::Function(this, gun, [this] {
            throws.push_back(Engine::Time::GameTime());
            targets.push_back(phase->AttackTarget());
        }));
        phase->OnBegan = [this] {
            begins.push_back(Engine::Time::GameTime());
            // The scheduler gives the phase its stop callback just before beginning it.
            auto schedulers = phase->OnStopped;
            // The scheduler's own callback is kept and called after the time is noted. Without
            // that call the scheduler would not hear that the phase ended. The wrapping is
            // repeated at each begin because the scheduler sets the callback again each time.
            phase->OnStopped = [this, schedulers] {
                stops.push_back(Engine::Time::GameTime());
                if (schedulers)
                    schedulers();
            };
        };
    }

    std::vector<Bullet*> BombList() const {
        std::vector<Bullet*> out;
        world.FindObjectsOfType(out);
        return out;
    }
    std::vector<BombMarker*> Markers() const {
        std::vector<BombMarker*> out;
        world.FindObjectsOfType(out);
        return out;
    }
    int Bombs() const {
        std::vector<Bullet*> out;
        world.FindObjectsOfType(out);
        return static_cast<int>(out.size());
    }

    const BulletSettings* bomb = nullptr;
    BossMovement* movement = nullptr;
    ScriptedBossAnimation* animation = nullptr;
    BossAttacking* scheduler = nullptr;
    Gun* gun = nullptr;
    BossBombardirPhase* phase = nullptr;
    StickmanMain* player = nullptr;
    std::vector<float> begins, stops, throws;
    std::vector<Vector3> targets;
};

TEST_F(BossBombardirPhaseTest, AVolleyThrowsTheMagazineAtTheThrowsPaceAndEndsInTheReloadWithAMarkerPerBomb) {
    Build();
    Start();
    RunUntil(1.0, Frame);
    EXPECT_TRUE(phase->CanBegin());
    RunUntil(1.01, Frame);
    ASSERT_EQ(begins.size(), 1u);
    EXPECT_NEAR(begins[0], 1.0f, 1e-4f);
    EXPECT_EQ(animation->AttackDurations, std::vector<float>{0.2f}) << "one throw lasts one cooldown";
    EXPECT_TRUE(animation->Bombing);
    EXPECT_FALSE(movement->FollowPlayer);
    EXPECT_FLOAT_EQ(movement->CurrentRotationSpeed, 20);
    EXPECT_EQ(movement->CurrentRotationTarget, phase->AttackTarget());

    // A cooldown of 0.2 s is 6.4 frames of 1/32 s, so throws come 7 frames, or 0.21875 s, apart.
    // The first is at 1.25 and the tenth at 1.25 + 9 * 0.21875 = 3.21875, just before 3.3.
    RunUntil(3.3, Frame);
    ASSERT_EQ(throws.size(), 10u);
    EXPECT_GE(throws[0], 1.25f - 1e-4f) << "the first bomb waits for the throw's release";
    EXPECT_LT(throws[0], 1.25f + Frame);
    for (size_t i = 1; i < throws.size(); ++i) {
        EXPECT_GE(throws[i] - throws[i - 1], 0.2f - 1e-4f) << i;
        EXPECT_LT(throws[i] - throws[i - 1], 0.2f + Frame) << i;
    }
    ASSERT_EQ(stops.size(), 1u);
    // The stop falls in the same frame as the last throw, because the empty magazine starts the
    // reload and the phase ends with it.
    EXPECT_FLOAT_EQ(stops[0], throws.back()) << "the tenth throw ends the phase";
    EXPECT_TRUE(gun->IsReloading);
    EXPECT_FALSE(phase->CanBegin());
    EXPECT_FALSE(animation->Bombing);
    EXPECT_TRUE(movement->FollowPlayer);

    // Markers and bombs are matched with the throws by index below, which relies on both being
    // found in the order they were made.
    const std::vector<BombMarker*> markers = Markers();
    ASSERT_EQ(markers.size(), 10u) << "the last bomb still gets its marker";
    EXPECT_EQ(Bombs(), 10);
    for (size_t i = 0; i < markers.size(); ++i) {
        // A marker lies up to one unit from the target along x and z, at the target's height. It
        // has no parent, so it stays put while the boss turns.
        const Vector3 offset = markers[i]->GetTransform().Position() - targets[i];
        EXPECT_GE(offset.x, 0.0f) << i;
        EXPECT_LE(offset.x, 1.0f) << i;
        EXPECT_FLOAT_EQ(offset.y, 0.0f) << i;
        EXPECT_GE(offset.z, 0.0f) << i;
        EXPECT_LE(offset.z, 1.0f) << i;
        EXPECT_EQ(markers[i]->GetTransform().Parent(), nullptr);
        EXPECT_TRUE(Engine::Math::Equal(markers[i]->GetTransform().Rotation(), Engine::Math::Identity()));
    }
    for (size_t i = 1; i < targets.size(); ++i)
        EXPECT_NE(targets[i], targets[i - 1]) << "a new target after every throw";
    const std::vector<Bullet*> bombs = BombList();
    ASSERT_EQ(bombs.size(), markers.size());
    for (size_t i = 0; i < bombs.size(); ++i) {
        // The arc passes through the point TargetOffset above the bomb's marker.
        const Bullet& b = *bombs[i];
        const Vector3 aim = markers[i]->GetTransform().Position() + phase->TargetOffset;
        const Vector3 v = b.StartVelocity();
        // Horizontal speed does not change in flight, so horizontal distance divided by it gives
        // the moment the bomb is over the aim point. The arc is then evaluated at that moment and
        // has to be at the right height too.
        const float horizontal =
            Engine::Math::Magnitude(Vector3(aim.x - b.StartPosition.x, 0, aim.z - b.StartPosition.z));
        const float time = horizontal / Engine::Math::Magnitude(Vector3(v.x, 0, v.z));
        const Vector3 reached = BulletPhysics::PositionAtTime(b.StartPosition, v, b.MoveAcceleration(), time);
        EXPECT_LT(Engine::Math::Distance(reached, aim), 1e-3f) << i;
    }

    // The scheduler's delay would allow a volley from about 4.22, but the reload lasts until
    // 3.21875 + 3 = 6.21875. The next frame is at 6.25, which is why the test looks again at 6.3.
    RunUntil(6.0, Frame);
    EXPECT_TRUE(begins.size() == 1u) << "no new volley while the gun reloads, though the delay has passed";
    RunUntil(6.3, Frame);
    ASSERT_EQ(begins.size(), 2u);
    EXPECT_GT(begins[1], throws.back() + 3) << "the first frame after the reload";
    EXPECT_LE(begins[1], throws.back() + 3 + Frame + 1e-4f);
}

TEST_F(BossBombardirPhaseTest, EachMarkerGoesWithItsBomb) {
    Build();
    Start();
    RunUntil(3.3, Frame);
    ASSERT_EQ(throws.size(), 10u);
    // With a living player the second volley would begin at 6.25 and its bombs would spoil the
    // counts.
    player->Death();
    // The first bomb's timer ends at 6.25 and the second's at about 6.47. At about 6.35,
    // therefore, exactly one bomb and one marker are gone.
    RunUntil(throws[0] + 5 + 0.1f, Frame);
    EXPECT_EQ(Bombs(), 9);
    EXPECT_EQ(Markers().size(), 9u);
    RunUntil(throws.back() + 5 + 0.1f, Frame);
    EXPECT_EQ(Bombs(), 0);
    EXPECT_TRUE(Markers().empty()) << "the tenth bomb's marker too";
    EXPECT_EQ(begins.size(), 1u) << "no volley for a dead player";
}

TEST_F(BossBombardirPhaseTest,
       TargetPointsSwingWithinHalfTheRangeEitherSideOfThePlayerAtItsDistanceAndHeight) {
    Build();
    player->GetTransform().SetPosition(Vector3(6, 1.5f, 8));
    // Start is not called here, so nothing else has given the phase its target yet.
    phase->Target = player;
    // Moving the phase off the origin shows that distance and angle are measured from the phase
    // itself: the vector to the player is (5, 1, 9).
    phase->GetTransform().SetPosition(Vector3(1, 0.5f, -1));
    const Vector3 own = phase->GetTransform().Position();
    const Vector3 toPlayer = player->GetTransform().Position() - own;
    float least = 0, most = 0;
    for (int i = 0; i < 500; ++i) {
        const Vector3 v = phase->GenerateAttackTarget() - own;
        EXPECT_NEAR(Engine::Math::Magnitude(v), Engine::Math::Magnitude(toPlayer), 1e-3f);
        EXPECT_NEAR(v.y, toPlayer.y, 1e-4f);
        // The swing is measured in the ground plane, from x and z, since the height is kept. The
        // lowest and highest angles must pass 40 degrees on both sides, which shows that the draws
        // use nearly the whole width and are not gathered around the player.
        const float a =
            Engine::Math::SignedAngle(Engine::Vector2(toPlayer.x, toPlayer.z), Engine::Vector2(v.x, v.z));
        EXPECT_LE(std::abs(a), 45.0f + 1e-3f);
        least = std::min(least, a);
        most = std::max(most, a);
    }
    EXPECT_LT(least, -40.0f);
    EXPECT_GT(most, 40.0f);
}

TEST_F(BossBombardirPhaseTest, AThrowWithoutAnArcIsSkippedWithoutSpendingTheCooldown) {
    Build();
    // The greatest level range at this speed is 3 * 3 / 9.81, about 0.92 units, so no angle
    // reaches the target and the throw cannot be solved.
    const BulletSettings& slow =
        AddBulletKind("Slow", R"("PhysicsData": {"StartSpeed": 3, "Gravity": 9.81})");
    gun->CurrentBullet = &slow;
    Start();
    RunUntil(2.0, Frame);
    EXPECT_TRUE(throws.empty()) << "3 units per second reach under a unit, the player is 10 away";
    EXPECT_EQ(gun->CurrentBulletCount, 10);
    gun->CurrentBullet = bomb;
    // One frame is 1/32 s, much less than the 0.2 s cooldown. A throw in this very frame proves
    // that the failed attempts had not started the cooldown.
    world.Step(Frame);
    ASSERT_EQ(throws.size(), 1u) << "thrown in the first frame with an arc, not a cooldown later";
    EXPECT_NEAR(throws[0], 2.0f + Frame, 1e-4f);
}

TEST_F(BossBombardirPhaseTest, AnInterruptionBeforeTheFirstThrowLeavesTheMagazineFullAndThePhaseReady) {
    Build(R"("Cooldown": 0.2, "BulletsAmount": 10, "InfiniteAmmo": true, "ReloadDuration": 3)",
          R"("AttackModeDelay": 1, "StopAttackOnHit": true)");
    Start();
    // The phase began at 1.0 and its first release is due at 1.25, so the hit lands between the
    // two.
    RunUntil(1.1, Frame);
    ASSERT_TRUE(phase->IsActive());
    HitPart("Plate", 1);
    EXPECT_FALSE(phase->IsActive());
    EXPECT_EQ(gun->CurrentBulletCount, 10);
    EXPECT_FALSE(gun->IsReloading);
    EXPECT_TRUE(phase->CanBegin());
    EXPECT_FALSE(animation->Bombing);
    EXPECT_TRUE(movement->FollowPlayer);
    // A listener left on the gun would let a later reload reach a phase that is no longer running.
    EXPECT_EQ(gun->OnReloadStarted.ListenerCount(), 0u) << "the gun is no longer listened to";

    RunUntil(2.5, Frame);
    ASSERT_EQ(begins.size(), 2u);
    EXPECT_NEAR(begins[1], stops[0] + 1, 1e-4f) << "as soon as the scheduler allows";
    ASSERT_FALSE(throws.empty());
    // The second attempt waits the full 0.25 s for its release again; nothing is carried over from
    // the interrupted one.
    EXPECT_NEAR(throws[0], begins[1] + 0.25f, 1e-4f);
}

TEST_F(BossBombardirPhaseTest, AVolleyCutShortLeavesTheRestOfTheMagazineForTheNext) {
    Build(R"("Cooldown": 0.2, "BulletsAmount": 10, "InfiniteAmmo": true, "ReloadDuration": 3)",
          R"("AttackModeDelay": 1, "StopAttackOnHit": true)");
    Start();
    // Throws come at 1.25, 1.46875 and 1.6875, and the fourth would be at 1.90625.
    RunUntil(1.7, Frame);
    ASSERT_EQ(throws.size(), 3u);
    HitPart("Plate", 1);
    // The magazine was not empty, so there is no reload to wait for, just the scheduler's delay of
    // 1 s. Seven throws after that take about 1.3 s and are finished by 4.5.
    RunUntil(4.5, Frame);
    ASSERT_EQ(begins.size(), 2u);
    EXPECT_EQ(throws.size(), 10u) << "the second volley throws the seven left";
    // The first stop came from the hit, the second from the emptied magazine.
    EXPECT_EQ(stops.size(), 2u);
}

TEST_F(BossBombardirPhaseTest, OneTargetForTheWholeVolleyWhenNotPickingANewOneEachThrow) {
    Build();
    // Has to be set before Start so that it holds from the first throw on.
    phase->NewTargetEachShoot = false;
    Start();
    RunUntil(3.3, Frame);
    ASSERT_EQ(throws.size(), 10u);
    for (const Vector3& target : targets)
        EXPECT_EQ(target, targets.front());
}

TEST_F(BossBombardirPhaseTest, WithoutAMarkerTemplateBombsFlyUnmarkedAndTheTargetIsNotPickedAgain) {
    Build();
    // NewTargetEachShoot keeps its default here, yet the targets still come out equal: picking the
    // next target comes after placing the marker and is not reached without one.
    phase->MarkerPrefab = {};
    Start();
    RunUntil(3.3, Frame);
    ASSERT_EQ(throws.size(), 10u);
    EXPECT_TRUE(Markers().empty());
    for (const Vector3& target : targets)
        EXPECT_EQ(target, targets.front()) << "the frame ends before the re-aim";
}

TEST_F(BossBombardirPhaseTest, APhaseWithoutAGunNeverBegins) {
    Build();
    phase->Gun = nullptr;
    Engine::LogCapture log;
    Start();
    // Three seconds are well past the scheduler's delay of 1, so a phase able to begin would have
    // done so.
    RunUntil(3, Frame);
    EXPECT_TRUE(begins.empty());
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "[BossBombardirPhase] 'Boss/Bombardier' has no Gun"));
}

} // namespace
