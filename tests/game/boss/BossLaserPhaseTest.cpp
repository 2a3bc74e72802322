/*
 * Runs a boss's laser sweep frame by frame and checks its timing, direction, beam pitch and
 * clean-up. The fixture builds a boss whose scheduler has the laser as its one phase, starts it by
 * respawning the boss, and steps the world while noting when the beams come on and go off. Tests
 * build first, change the set-up if they need to, then start and record up to a chosen game time.
 * The phase turns the boss to the start side, switches the beams on, sweeps to the finish side,
 * switches them off and reports its end after the finish clip.
 */
#include "game/boss/BossLaserPhase.h"

#include "engine/log/Log.h"
#include "engine/math/Math.h"
#include "engine/physics/BoxCollider.h"
#include "game/boss/BossAttacking.h"
#include "game/boss/BossLaserSettings.h"
#include "game/boss/BossMovement.h"
#include "game/player/StickmanLaserTrigger.h"
#include "tests/game/boss/BossTestWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Tovarin::Quellbrand;
using namespace Tovarin::Quellbrand::Testing;
using Engine::Vector3;

namespace Math = Engine::Math;

namespace {

// A power of two, so adding up frames gives exact times: 32 frames make exactly one second.
constexpr float Frame = 1.0f / 32;

constexpr const char* BeamTemplate = R"({"objects": [{"name": "Beam", "id": 1,
    "components": [{"type": "LineRenderer"}, {"type": "LaserBeam", "fields": {"LineRend": 1}}]}]})";

TEST(BossLaserSettingsTest, TheDefaultsReadFromAnEmptyAssetAndASweepIsExpectedToTakeTenAndAHalfSeconds) {
    RegisterGameTypes();
    Engine::AssetDatabase assets{Engine::Testing::EmptyAssetFolder()};
    ASSERT_TRUE(assets.AddSettings("Laser", R"({"type": "BossLaserSettings"})"));
    const BossLaserSettings* settings = assets.Settings<BossLaserSettings>("Laser");
    ASSERT_NE(settings, nullptr);
    EXPECT_FLOAT_EQ(settings->PrepareRotateSpeed, 30);
    EXPECT_FLOAT_EQ(settings->RotateSpeed, 10);
    EXPECT_FLOAT_EQ(settings->AngleFromTarget, 45);
    // Agrees with 45 degrees at 30 per second to reach the start side, 1.5 s, plus 90 degrees at
    // 10 per second across to the other side, 9 s.
    EXPECT_FLOAT_EQ(settings->expectedDuration(), 10.5f);
}

// The frame-by-frame account of one sweep, as seen after each frame.
struct SweepRecord {
    // Game times in seconds, where -1 means the event has not happened yet. RunRecording relies on
    // this sign to tell which stage the sweep is in.
    float Began = -1, BeamsOn = -1, BeamsOff = -1, Stopped = -1;
    Vector3 FacingAtBeamsOn{0.0f}, FacingAtBeamsOff{0.0f};
    int Begins = 0, Stops = 0;
};

class BossLaserPhaseTest : public BossTestWorld {
protected:
    // A boss at the origin facing +z that does not turn by itself (so the sweep's turning is all
    // there is), a scripted animation whose finish clip lasts `finish`, a scheduler with the laser
    // as its only phase, two laser guns on the turning pivot, and the player 10 units ahead.
    BossLaserPhase& Build(float finish = 0.5f) {
        EXPECT_TRUE(assets.AddTemplate("Beam", BeamTemplate));
        EXPECT_TRUE(assets.AddSettings(
            "Laser", R"({"type": "BossLaserSettings", "fields": {"LaserPrefab": "Beam"}})"));
        // The delay of 1 puts the first sweep at 1 s after a respawn at 0, which the times in the
        // tests count on.
        BeginBoss(AddBossKind("Kind", R"("AttackModeDelay": 1, "RotationSpeed": 0)"));
        Engine::GameObject& pivot = world.CreateGameObject("Pivot", &bossRoot->GetTransform());
        movement = &AddToBoss<BossMovement>();
        movement->RotatePivot = &pivot.GetTransform();
        animation = &AddToBoss<ScriptedBossAnimation>();
        animation->FinishLength = finish;
        AddToBoss<BossAnimation>();
        scheduler = &AddToBoss<BossAttacking>();
        // Keeps chance out of the schedule, so the phase begins at the same time on every run.
        scheduler->TauntAnimProbability = 0;
        // The guns hang on the pivot 0.5 to either side and 1.5 up, so they turn with the boss and
        // sit slightly above the point aimed at.
        for (float side : {0.5f, -0.5f}) {
            Engine::GameObject& go =
                world.CreateGameObject(side > 0 ? "LaserRight" : "LaserLeft", &pivot.GetTransform());
            go.GetTransform().SetLocalPosition(Vector3(side, 1.5f, 0.5f));
            Engine::GameObject& muzzle = world.CreateGameObject("Muzzle", &go.GetTransform());
            LaserGun& gun = go.AddComponent<LaserGun>();
            gun.FirePivot = &muzzle.GetTransform();
            guns.push_back(&gun);
        }
        phase = &pivot.AddComponent<BossLaserPhase>();
        phase->Settings = assets.Settings<BossLaserSettings>("Laser");
        for (LaserGun* gun : guns)
            phase->LaserGuns.emplace_back(gun);
        scheduler->AttackPhases.emplace_back(phase);
        player = &AddPlayer(Vector3(0, 0, 10));
        return *phase;
    }

    // Respawns the boss at game time 0; the phase begins at 1 s.
    void Start() {
        FinishBoss().Respawn();
        // The stop callback is wrapped when the phase begins, not here, so that whatever is
        // installed by then is kept and called after the recording. Dropping it would cut off the
        // scheduler's own reaction to the end. Each begin adds another wrapper, so the counts hold
        // for a single sweep, and the tests end their recordings before a second one.
        phase->OnBegan = [this] {
            ++record.Begins;
            record.Began = Engine::Time::GameTime();
            auto schedulers = phase->OnStopped;
            phase->OnStopped = [this, schedulers] {
                record.Stopped = Engine::Time::GameTime();
                ++record.Stops;
                if (schedulers)
                    schedulers();
            };
        };
    }
    // True when every gun is active and has a beam object that is switched on, so one dark gun
    // counts as off. With no guns it would be true, so Build has to run first.
    bool BeamsOn() const {
        bool on = true;
        for (LaserGun* gun : guns)
            on = on && gun->IsActive && gun->Laser && gun->Laser->GetGameObject().ActiveSelf();
        return on;
    }
    // Needs a pivot. The test that removes it can still record, because RunRecording asks for the
    // facing just when the beams change, and there they never come on.
    Vector3 Facing() const { return movement->RotatePivot->Forward(); }
    // Frames until `time`, noting when the beams come on and go off.
    void RunRecording(double time) {
        // Runs at least one frame even for a time already reached, and the 1e-9 stops a rounding
        // error from adding a frame. It ends on the first frame at or after the time: 1.01 ends at
        // 33/32 = 1.03125.
        while (world.GetClock().FrameCount < 0 || world.GetClock().Now < time - 1e-9) {
            // Taken from the record rather than from the guns: on has been noted and off has not.
            // Together with the check for an unset BeamsOn, this keeps the first change each way
            // and ignores later ones.
            const bool was = record.BeamsOn >= 0 && record.BeamsOff < 0;
            world.Step(Frame);
            const bool on = BeamsOn();
            if (on && !was && record.BeamsOn < 0) {
                record.BeamsOn = Engine::Time::GameTime();
                record.FacingAtBeamsOn = Facing();
            }
            if (!on && was) {
                record.BeamsOff = Engine::Time::GameTime();
                record.FacingAtBeamsOff = Facing();
            }
        }
    }

    BossMovement* movement = nullptr;
    ScriptedBossAnimation* animation = nullptr;
    BossAttacking* scheduler = nullptr;
    std::vector<LaserGun*> guns;
    BossLaserPhase* phase = nullptr;
    StickmanMain* player = nullptr;
    SweepRecord record;
};

class SweepTiming : public BossLaserPhaseTest, public testing::WithParamInterface<float> {};

TEST_P(SweepTiming, TheBossTurnsRightThenSweepsLeftAcrossThePlayerAndReportsItsEndAfterTheFinishClip) {
    const float finish = GetParam();
    Build(finish);
    Start();
    // Just past the begin at 1 s, while the boss is still turning towards the start side with the
    // beams off.
    RunRecording(1.01);
    ASSERT_FLOAT_EQ(record.Began, 1.0f);
    EXPECT_TRUE(animation->Lasering);
    EXPECT_FALSE(BeamsOn());

    Vector3 startDir(0.0f), finishDir(0.0f);
    phase->CalcDirections(boss->GetTransform().Position(), startDir, finishDir);
    EXPECT_GT(startDir.x, 0) << "the start lies to the boss's right";
    EXPECT_LT(finishDir.x, 0);
    // The height is dropped so that the yaw alone is measured. The 1 unit of upward aim would
    // otherwise widen the angle.
    EXPECT_NEAR(Math::Angle(Vector3(0, 0, 1), Vector3(startDir.x, 0, startDir.z)), 45, 1e-3f);
    EXPECT_FLOAT_EQ(startDir.y, 1) << "aimed 1 unit above the player's feet";

    RunRecording(11.4);
    ASSERT_EQ(record.Begins, 1) << "the next sweep comes a second after this one's end";
    ASSERT_GE(record.BeamsOn, 0);
    ASSERT_GE(record.BeamsOff, 0);
    // Beams on within 5 degrees of the start side, reached at 30 degrees per second.
    EXPECT_LT(Math::Angle(record.FacingAtBeamsOn, startDir), 5);
    // The beams come on 5 degrees early, so about 45 - 5 = 40 degrees are turned at 30 per second,
    // roughly 1.3 s. Two frames of slack cover the frame on which it is noticed.
    const float toStart = Math::Angle(Vector3(0, 0, 1), startDir) - 5;
    EXPECT_NEAR(record.BeamsOn - record.Began, toStart / 30, 2 * Frame);
    // Beams off within 5 degrees of the finish side, reached at 10 degrees per second.
    EXPECT_LT(Math::Angle(record.FacingAtBeamsOff, finishDir), 5);
    // The sides are 90 degrees apart. Starting up to 5 degrees short of one and stopping 5 short
    // of the other leaves about 80, roughly 8 s at 10 per second.
    const float sweep = Math::Angle(record.FacingAtBeamsOn, finishDir) - 5;
    EXPECT_GT(sweep, 79);
    EXPECT_NEAR(record.BeamsOff - record.BeamsOn, sweep / 10, 2 * Frame);
    // The end: the finish clip and 0.2 s after the beams went off.
    EXPECT_EQ(record.Stops, 1);
    // The end can fall only on a frame, so it may come up to one frame late but not early, apart
    // from float rounding.
    EXPECT_GE(record.Stopped - record.BeamsOff, finish + 0.2f - 1e-4f);
    EXPECT_LT(record.Stopped - record.BeamsOff, finish + 0.2f + Frame);
    EXPECT_FALSE(animation->Lasering);
    EXPECT_TRUE(movement->FollowPlayer);
    EXPECT_FALSE(phase->IsActive());
}

// A finish clip of length 0 leaves just the 0.2 s, which shows that the wait does not depend on
// having a clip.
INSTANTIATE_TEST_SUITE_P(BossLaserPhaseTest, SweepTiming, testing::Values(0.5f, 0.0f));

TEST_F(BossLaserPhaseTest, TheBeamsFollowTheBossAtThePitchFixedAtTheStartWhereverThePlayerGoes) {
    Build();
    Start();
    RunRecording(1.01);
    // Worked out while the player still stands where the sweep began. The guns are at height 1.5
    // and the aim is at 1, about 9.5 units ahead, so the pitch is about 3 degrees down.
    const Vector3 aim = player->GetTransform().Position() + phase->TargetOffset;
    const float lookAngle = Math::EulerAngles(Math::LookRotation(aim - guns[0]->GetTransform().Position())).x;
    EXPECT_GT(lookAngle, 0) << "tilted down towards the player's height";
    EXPECT_LT(lookAngle, 10);

    RunRecording(record.Began + 2.5);
    ASSERT_TRUE(BeamsOn());
    // Moved once the beams are on, so a gun that kept tracking the player would leave the expected
    // angles.
    player->GetTransform().SetPosition(Vector3(-8, 0, 1));
    // 60 frames of 1/32 s turn the boss by less than 19 degrees, so the beams stay on throughout.
    // Each pass advances exactly one frame.
    for (int i = 0; i < 60; ++i) {
        RunRecording(Engine::Time::GameTime() + Frame);
        ASSERT_TRUE(BeamsOn());
        const Vector3 pivotAngles = Math::EulerAngles(movement->RotatePivot->Rotation());
        for (LaserGun* gun : guns) {
            const Vector3 angles = gun->GetTransform().EulerAngles();
            // DeltaAngle compares around the circle, so 359.9 and 0.1 count as 0.2 apart. In yaw,
            // one frame's turn is 10 / 32 = 0.31 degrees, which the 0.5 allows for.
            EXPECT_NEAR(Math::DeltaAngle(angles.x, lookAngle), 0, 1e-2f);
            EXPECT_NEAR(Math::DeltaAngle(angles.y, pivotAngles.y), 0, 0.5f)
                << "the boss's yaw, a frame's turn behind";
        }
    }
}

TEST_F(BossLaserPhaseTest, TheBossDyingMidSweepSwitchesEveryBeamOffInThatCallAndNothingBeginsAfterwards) {
    Build();
    Start();
    // About halfway through the sweep, which lights the beams from roughly 2.3 s to 10.4 s.
    RunRecording(5);
    ASSERT_TRUE(BeamsOn());
    // The checks follow with no frame in between, so the clean-up has to happen inside this call
    // and not in a later update.
    boss->Death();
    EXPECT_FALSE(phase->IsActive());
    for (LaserGun* gun : guns) {
        EXPECT_FALSE(gun->IsActive);
        EXPECT_FALSE(gun->Laser->GetGameObject().ActiveSelf());
    }
    EXPECT_FALSE(animation->Lasering);
    EXPECT_TRUE(movement->FollowPlayer);
    EXPECT_EQ(record.Stops, 1);
    const Vector3 facing = Facing();
    // Long past the time when a living boss would have finished this sweep and begun another.
    RunRecording(20);
    EXPECT_EQ(record.Stops, 1) << "the stop work ran once";
    EXPECT_EQ(record.Begins, 1);
    EXPECT_FALSE(BeamsOn());
    EXPECT_FALSE(phase->IsActive()) << "no phase begins for a dead boss";
    EXPECT_TRUE(Math::Equal(Facing(), facing)) << "the dead boss keeps its facing";
}

TEST_F(BossLaserPhaseTest, TheSweepKillsThePlayerItPassesOver) {
    EnablePhysics();
    Build();
    player->GetGameObject().AddComponent<Engine::BoxCollider>().Size = Vector3(0.6f, 4, 0.6f);
    StickmanLaserTrigger& trigger = player->GetGameObject().AddComponent<StickmanLaserTrigger>();
    trigger.Stickman = player;
    CallLog deaths;
    Watch(SignalBus::PlayerDead, deaths, "dead");
    Start();
    // Late enough for this sweep to end at about 11.1 s and early enough to stop before the next
    // one, a second later.
    RunRecording(11.9);
    EXPECT_FALSE(player->IsAlive());
    EXPECT_EQ(deaths.size(), 1u);
    EXPECT_EQ(record.Stops, 1) << "the sweep runs to its end after the kill";
}

TEST_F(BossLaserPhaseTest, ABossWithoutATurningPivotEndsTheSweepAtOnceWithAnError) {
    Build();
    // Removed after the build and before the start, so the phase meets the missing pivot when it
    // begins at 1 s. Recording to 1.1 s leaves no time for a second attempt.
    movement->RotatePivot = nullptr;
    Engine::LogCapture log;
    Start();
    RunRecording(1.1);
    EXPECT_EQ(record.Stops, 1);
    EXPECT_FALSE(BeamsOn());
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "[BossLaserPhase]"));
}

} // namespace
