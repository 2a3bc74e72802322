/*
 * Checks when the stickman starts and stops firing, which boss part it aims at and on which frame
 * each shot leaves. StartFiring needs a finished cooldown and a loaded gun, and builds Targets
 * from the current boss; each frame then aims at the last usable entry and fires if the previous
 * frame's check found the line clear. Firing ends by StopFiring, death, an empty magazine or a
 * lack of targets. The expected frame numbers depend on the frames run beforehand: eight frames
 * end at number 7, and each lasts a sixteenth of a second.
 */
#include "game/player/StickmanShooting.h"

#include "core/Listener.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "game/boss/BossPartsHandler.h"
#include "game/flow/SignalBus.h"
#include "tests/game/player/StickmanTestWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace Tovarin::Quellbrand;
using namespace Tovarin::Quellbrand::Testing;
using Engine::Vector3;
using Tovarin::Core::Listener;

namespace {

class StickmanShootingTest : public StickmanTestWorld {
protected:
    // The count lives in SignalBus beyond the test, and a leftover value would change what the
    // next test's listeners hear.
    ~StickmanShootingTest() override { SignalBus::PlayerAmmoCount.SetValue(0); }

    // Writes "Start@frame", "Stop@frame" and "Fired@frame" into `events`.
    void RecordFiring() {
        auto note = [this](Tovarin::Core::GameSignal<>& signal, std::string name) {
            // The frame number is read when the signal is raised, not when the listener is added.
            signal.AddListener(Listener<>::Function(this, &signal, [this, name] {
                events.push_back(name + "@" + std::to_string(Engine::Time::FrameCount()));
            }));
        };
        note(shooting->OnStartFiring, "Start");
        note(shooting->OnStopFiring, "Stop");
        note(mainGun->OnFired, "Fired");
    }
    std::vector<std::string> Names(const std::vector<FireableBossPart*>& order) const {
        std::vector<std::string> names;
        for (FireableBossPart* part : order)
            names.push_back(part->Name());
        return names;
    }
    // A handle may outlive its part. It is tested first, so a destroyed part shows up in the
    // failure text instead of being read.
    std::vector<std::string> Names(const std::vector<Engine::Handle<FireableBossPart>>& order) const {
        std::vector<std::string> names;
        for (const auto& part : order)
            names.push_back(part.Get() ? part->Name() : "(gone)");
        return names;
    }
    // An obstacle box on the layer the line of fire looks at, between the stickman and the boss.
    Engine::GameObject& AddObstacle(Vector3 position) {
        Engine::GameObject& wall = world.CreateGameObject("Wall");
        wall.SetLayer(Engine::LayerMask::NameToLayer("Water"));
        wall.GetTransform().SetPosition(position);
        // Four units wide and high, so the box still covers the line of fire when the gun has
        // turned somewhat aside.
        wall.AddComponent<Engine::BoxCollider>().Size = Vector3(4, 4, 0.2f);
        return wall;
    }

    // Past the guns' first cooldown, which runs from time 0 as if a shot had just been fired.
    void Settle() { Frames(8, Frame); }

    std::vector<std::string> events;
};

TEST_F(StickmanShootingTest, PartsAreShotFarthestFromTheTopFirstEachUntilItComesOff) {
    EnablePhysics();
    BeginBossWithParts();
    AddLonePart("Top", Vector3(0, 3, 0));
    AddLonePart("Low", Vector3(-1.5f, 0.5f, 0));
    AddLonePart("NearTop", Vector3(0.8f, 2.4f, 0));
    StartBoss();
    MakeStickman();
    shooting->AimSmoothSpeed = 1000; // aim exactly at once
    CallLog detached;
    // The log has to be attached before firing starts, or the first detach could be missed.
    RecordDetaches(*handler, detached);
    RecordFiring();

    Settle();
    shooting->StartFiring();
    // The distances from Top are 1 for NearTop and about 2.92 for Low. The list runs from near to
    // far and is used from its end, so Low is shot first and Top last.
    EXPECT_EQ(Names(shooting->Targets), (std::vector<std::string>{"Top", "NearTop", "Low"}));
    // The loop ends when the fire stops by itself. The limit of 200 only keeps a broken test from
    // running on.
    for (int i = 0; i < 200 && shooting->IsFiring; ++i)
        FixedFrames(1);
    FixedFrames(1); // the last part comes off a frame after its hit

    ASSERT_EQ(detached.size(), 3u) << testing::PrintToString(detached) << testing::PrintToString(events);
    // Cuts off the frame number after the @, because only the order matters here.
    for (size_t i = 0; i < 3; ++i)
        detached[i] = detached[i].substr(0, detached[i].find('@'));
    EXPECT_EQ(detached, (CallLog{"Low", "NearTop", "Top"}));
    EXPECT_EQ(std::count_if(events.begin(), events.end(), [](const std::string& e) { return e.rfind("Fired", 0) == 0; }),
              3)
        << "every shot hit the part it was aimed at";
    EXPECT_FALSE(shooting->IsFiring) << "no target left";
    EXPECT_TRUE(shooting->Targets.empty());
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().substr(0, 4), "Stop");
    EXPECT_FALSE(boss->IsAlive()) << "the last part took the boss's last health";
}

// The order of Parts matters, since ties are settled by it.
struct TargetOrderCase {
    std::string Title;
    std::vector<std::pair<std::string, Vector3>> Parts; // in scene order
    std::vector<std::string> ShotDown;                  // health 0 before firing starts
    std::vector<std::string> Expected;                  // Targets, first entry last to be shot
};

// Turns each layout into a test of its own, named by its Title.
class TargetOrder : public StickmanShootingTest, public testing::WithParamInterface<TargetOrderCase> {};

TEST_P(TargetOrder, IsByDistanceFromTheHighestLivePart) {
    const TargetOrderCase& c = GetParam();
    BeginBossWithParts();
    for (const auto& [name, position] : c.Parts)
        AddLonePart(name, position);
    StartBoss();
    MakeStickman();
    // The hit takes all the part's health, so the list has to be built without it and the highest
    // part chosen among the rest.
    for (const std::string& name : c.ShotDown)
        ASSERT_TRUE(HitPart(name, 1000));
    // The list is asked for directly. No firing and no frames are needed, so aim and cooldown
    // cannot affect the result.
    EXPECT_EQ(Names(shooting->GenerateTargetList()), c.Expected);
}

// Distances are taken from the highest live part, in all three axes. In ThreeParts, B is about
// 0.71 from A and C about 3.61. In the largest layout the distances from Top are about 1.12, 1.5,
// 2.06 and twice 4.03, and the tied Far1 and Far2 keep their scene order. Where two parts share
// the greatest height, the earlier one is the top, as Left is.
INSTANTIATE_TEST_SUITE_P(
    Layouts, TargetOrder,
    testing::Values(
        TargetOrderCase{"ThreeParts", {{"C", {2, 0, 0}}, {"A", {0, 3, 0}}, {"B", {0.5f, 2.5f, 0}}}, {}, {"A", "B", "C"}},
        TargetOrderCase{"EqualHeightsTakeTheEarliestAsTop",
                        {{"Left", {-1, 2, 0}}, {"Right", {1, 2, 0}}, {"Below", {1, 1, 0}}},
                        {},
                        {"Left", "Right", "Below"}},
        TargetOrderCase{"EqualDistancesKeepSceneOrder",
                        {{"Top", {0, 3, 0}}, {"East", {1, 2, 0}}, {"West", {-1, 2, 0}}},
                        {},
                        {"Top", "East", "West"}},
        TargetOrderCase{"PartsWithoutHealthAreLeftOutAndTheTopIsTheHighestLiveOne",
                        {{"Top", {0, 3, 0}}, {"Mid", {0, 2, 0}}, {"Far", {3, 0, 0}}, {"Low", {0, 0, 0}}},
                        {"Top"},
                        {"Mid", "Low", "Far"}},
        TargetOrderCase{"FarthestFirstInSceneOrderWithTiesKeptInOrder",
                        {{"Far1", {4, 3, 0}},
                         {"Near1", {0, 2, 0}},
                         {"Far2", {-4, 3, 0}},
                         {"Mid", {0, 3, 2}},
                         {"Near2", {0, 3, -1}},
                         {"Top", {0, 3.5f, 0}}},
                        {},
                        {"Top", "Near2", "Near1", "Mid", "Far1", "Far2"}},
        TargetOrderCase{"NothingLeft", {{"Only", {0, 3, 0}}}, {"Only"}, {}}),
    [](const testing::TestParamInfo<TargetOrderCase>& info) { return info.param.Title; });

TEST_F(StickmanShootingTest, APartThatComesOffMidListIsSkippedAndDroppedOnlyWhenItIsLast) {
    BeginBossWithParts();
    FireableBossPart& top = AddLonePart("Top", Vector3(0, 3, 0));
    FireableBossPart& mid = AddLonePart("Mid", Vector3(0, 2, 0));
    FireableBossPart& low = AddLonePart("Low", Vector3(0, 0, 0));
    StartBoss();
    MakeStickman();
    Settle();
    shooting->StartFiring();
    ASSERT_EQ(Names(shooting->Targets), (std::vector<std::string>{"Top", "Mid", "Low"}));

    // GetNextTarget removes unusable entries from the end of the list and stops at the first
    // usable one. Mid lies behind Low, so it stays listed for now.
    mid.Detach(10);
    EXPECT_EQ(shooting->GetNextTarget(), &low);
    EXPECT_EQ(shooting->Targets.size(), 3u) << "the detaching part stays listed behind the target";

    // One call now drops two entries, Low and the Mid left over from before. Code that reads
    // Targets directly must expect parts that are already coming off.
    low.Detach(10);
    EXPECT_EQ(shooting->GetNextTarget(), &top);
    EXPECT_EQ(Names(shooting->Targets), (std::vector<std::string>{"Top"}));

    // With the last part gone the call returns null and leaves the list empty.
    top.Detach(10);
    EXPECT_EQ(shooting->GetNextTarget(), nullptr);
    EXPECT_TRUE(shooting->Targets.empty());
}

TEST_F(StickmanShootingTest, TheGunTurnsOnItsPivotTowardsTheTargetsCentreAtTheAimRate) {
    BeginBossWithParts();
    FireableBossPart& target = AddLonePart("Target", Vector3(4, 1, 0));
    StartBoss();
    MakeStickman();
    Engine::Transform& pivot = *shooting->GunRotatePivot.Get();
    const float start = AimErrorTowards(target.CenterPosition());
    // Makes sure there is a real turn to measure. With a tiny angle the checks below would pass
    // without any aiming.
    ASSERT_GT(start, 20.0f);
    Settle();
    shooting->StartFiring();

    Frames(1, Frame);
    // The first step covers 10 times a sixteenth, or 0.625, of the starting angle. A start of 24
    // degrees would turn by 15.
    EXPECT_NEAR(Engine::Math::Angle(pivot.Forward(), Vector3(0, 0, 1)), start * 10 * Frame, 0.01f)
        << "10 per second turns 62.5% of the angle in a sixteenth of a second";
    Frames(30, Frame);
    EXPECT_LT(AimErrorTowards(target.CenterPosition()), 0.5f);
    EXPECT_LT(Engine::Math::Angle(pivot.Forward(), mainGun->FirePivot->Forward()), 0.5f)
        << "the rig's pivot and the muzzle end up along the same direction";
}

TEST_F(StickmanShootingTest, AnObstacleStopsTheShotsButNotTheAimAndTheShotsResumeTheFrameAfterItGoes) {
    EnablePhysics();
    BeginBossWithParts();
    FireableBossPart& target = AddLonePart("Target", Vector3(3, 1, 0), 1000);
    StartBoss();
    MakeStickman();
    // Seen from the muzzle at z = -7, the line to the target crosses z = -4 at about x = 1.3. The
    // wall reaches 2 to either side, so it blocks the line both before and after the gun has
    // turned.
    Engine::GameObject& wall = AddObstacle(Vector3(0, 1, -4));
    RecordFiring();
    Settle();
    // The line is checked while the stickman is not firing too, so the flag is already up to date
    // when the fire starts.
    ASSERT_FALSE(shooting->CanFireByRaycast);

    shooting->StartFiring();
    Frames(12, Frame);
    EXPECT_TRUE(shooting->IsFiring) << "an obstacle does not stop the fire";
    EXPECT_EQ(mainGun->CurrentBulletCount, 10) << "no shot";
    EXPECT_FALSE(Shooting());
    EXPECT_LT(AimErrorTowards(target.CenterPosition()), 1.0f) << "it goes on aiming";

    // Removed at once rather than at the end of a frame, because the checks below count single
    // frames.
    world.DestroyImmediate(wall);
    Frames(1, Frame);
    EXPECT_TRUE(shooting->CanFireByRaycast);
    // Within a frame the shot comes before the new line check. The flag turns true in this frame
    // and the first shot follows in the next, which lowers the count from 10 to 9.
    EXPECT_EQ(mainGun->CurrentBulletCount, 10) << "this frame fired on the last frame's check";
    Frames(1, Frame);
    EXPECT_EQ(mainGun->CurrentBulletCount, 9);
    EXPECT_TRUE(Shooting());
}

TEST_F(StickmanShootingTest, TheLineOfFireStartsAUnitBehindTheMuzzle) {
    EnablePhysics();
    BeginBossWithParts();
    AddLonePart("Target", Vector3(0, 1, 0));
    StartBoss();
    MakeStickman();
    // The muzzle is at z = -7; a wall just behind it still blocks, one farther back does not.
    Engine::GameObject& close = AddObstacle(Vector3(0, 1, -7.5f));
    Frames(2, Frame);
    EXPECT_FALSE(shooting->CanFireByRaycast);
    // The near wall must be gone before the far one is tried, or it would go on blocking the line.
    world.DestroyImmediate(close);
    AddObstacle(Vector3(0, 1, -8.5f));
    Frames(2, Frame);
    EXPECT_TRUE(shooting->CanFireByRaycast);
}

TEST_F(StickmanShootingTest, AMagazineThatRunsOutStopsTheFireInTheFrameOfTheLastShot) {
    BeginBossWithParts();
    AddLonePart("Target", Vector3(0, 1, 0), 1000);
    StartBoss();
    StickmanOptions options;
    // A cooldown of 0.125 seconds is two frames, which gives the spacing of the expected shots.
    options.MainGun = R"("Cooldown": 0.125, "BulletsAmount": 10, "InfiniteAmmo": false)";
    MakeStickman(options);
    // Loaded before the recorder is attached, so the first value it hears is 3, published by the
    // first frame.
    for (int i = 0; i < 3; ++i)
        mainGun->AddBullet(&ShotKind());
    std::vector<int> ammo;
    Record(SignalBus::PlayerAmmoCount, ammo);
    RecordFiring();
    Settle();

    shooting->StartFiring();
    Frames(12, Frame);
    // The start at frame 7 is followed by shots at 9, 11 and 13. The third empties the gun, and
    // the stop carries the same number, 13, rather than waiting for another cooldown.
    EXPECT_EQ(events, (std::vector<std::string>{"Start@7", "Fired@9", "Fired@11", "Fired@13", "Stop@13"}))
        << "the first shot DelayBeforeFire after the start, then one per cooldown";
    EXPECT_EQ(ammo, (std::vector<int>{3, 2, 1, 0})) << "listeners hear only changes";
    EXPECT_FALSE(shooting->IsFiring);
    EXPECT_FALSE(Shooting());
    // An empty queue leaves no current bullet, so code that reads it has to allow for null.
    EXPECT_EQ(mainGun->CurrentBullet, nullptr);
}

TEST_F(StickmanShootingTest, TheAmmunitionCountIsPublishedEveryFrameFiringOrNot) {
    StickmanOptions options;
    options.MainGun = R"("Cooldown": 0, "BulletsAmount": 10, "InfiniteAmmo": false)";
    MakeStickman(options);
    Frames(1, Frame);
    EXPECT_EQ(SignalBus::PlayerAmmoCount.Value(), 0);
    for (int i = 0; i < 4; ++i)
        mainGun->AddBullet(&ShotKind());
    // Adding bullets does not publish anything by itself. Listeners learn of them through the next
    // frame's update.
    EXPECT_EQ(SignalBus::PlayerAmmoCount.Value(), 0) << "not before the next frame";
    Frames(1, Frame);
    EXPECT_EQ(SignalBus::PlayerAmmoCount.Value(), 4) << "while the stickman is not firing";
}

struct StartCase {
    std::string Title;
    std::string MainGun;
    int Bullets;          // queued before firing starts (a queue gun) or -1 for an endless one
    bool FireJustBefore;  // a shot right before the release
    bool ExpectedFiring;
};

// Each case differs only in the gun's settings, its load and whether it has just fired.
class StartingToFire : public StickmanShootingTest, public testing::WithParamInterface<StartCase> {};

TEST_P(StartingToFire, NeedsTheCooldownOverAndAShotInTheMagazine) {
    const StartCase& c = GetParam();
    BeginBossWithParts();
    AddLonePart("Target", Vector3(0, 1, 0), 1000);
    StartBoss();
    StickmanOptions options;
    options.MainGun = c.MainGun;
    MakeStickman(options);
    // For -1 and for 0 the loop does not run, so an endless gun gets no bullets added.
    for (int i = 0; i < c.Bullets; ++i)
        mainGun->AddBullet(&ShotKind());
    RecordFiring();
    // Twenty frames are 1.25 seconds, enough for the first cooldown to pass in all cases. Only a
    // shot fired right afterwards can then hold up the start.
    Frames(20, Frame);
    if (c.FireJustBefore) {
        ASSERT_NE(mainGun->Fire(), nullptr);
    }
    // The shot above has raised its own Fired event, which must not count as firing by the
    // stickman.
    events.clear();

    shooting->StartFiring();
    EXPECT_EQ(shooting->IsFiring, c.ExpectedFiring);
    EXPECT_EQ(Shooting(), c.ExpectedFiring);
    if (!c.ExpectedFiring) {
        // Both obstacles are now out of the way: there is a bullet and the cooldown has run out.
        // Still nothing may start, because a refused start is not remembered.
        mainGun->AddBullet(&ShotKind());
        Frames(20, Frame);
        EXPECT_FALSE(shooting->IsFiring) << "nothing retries the start";
        EXPECT_TRUE(events.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartingToFire,
    testing::Values(StartCase{"Ready", R"("Cooldown": 0.25, "InfiniteAmmo": true)", -1, false, true},
                    StartCase{"WithinTheCooldown", R"("Cooldown": 0.25, "InfiniteAmmo": true)", -1, true, false},
                    StartCase{"EmptyMagazine", R"("Cooldown": 0, "InfiniteAmmo": false)", 0, false, false},
                    StartCase{"QueuedShots", R"("Cooldown": 0, "InfiniteAmmo": false)", 2, false, true}),
    [](const testing::TestParamInfo<StartCase>& info) { return info.param.Title; });

TEST_F(StickmanShootingTest, TheFirstShotComesTheDelayAfterTheStartEvenLongAfterTheCooldown) {
    BeginBossWithParts();
    AddLonePart("Target", Vector3(0, 1, 0), 1000);
    StartBoss();
    MakeStickman();
    // Forty frames end at number 39, and a delay of three frames puts the shot at 42. The delay
    // counts from the start of firing, so the long wait before it earns nothing.
    shooting->DelayBeforeFire = 3 * Frame;
    RecordFiring();
    Frames(40, Frame);
    shooting->StartFiring();
    Frames(5, Frame);
    EXPECT_EQ(events, (std::vector<std::string>{"Start@39", "Fired@42"}));
}

TEST_F(StickmanShootingTest, AStartWithoutTargetsStartsAndStopsWithinTheFrame) {
    BeginBossWithParts();
    AddLonePart("Gone", Vector3(0, 1, 0));
    StartBoss();
    MakeStickman();
    // The boss remains current but has no live part left, so the list comes out empty.
    ASSERT_TRUE(HitPart("Gone", 1000));
    RecordFiring();
    Settle();
    shooting->StartFiring();
    Frames(1, Frame);
    // The start is granted without looking for a target. The next frame's update finds none and
    // stops, hence 7 and 8.
    EXPECT_EQ(events, (std::vector<std::string>{"Start@7", "Stop@8"}));
    EXPECT_FALSE(Shooting());
}

TEST_F(StickmanShootingTest, WithoutACurrentBossTheOldTargetsAreKept) {
    BeginBossWithParts();
    AddLonePart("Target", Vector3(0, 1, 0), 1000);
    StartBoss();
    MakeStickman();
    Settle();
    shooting->StartFiring();
    // Stopping leaves Targets as they are, which the size check below confirms.
    shooting->StopFiring();
    ASSERT_EQ(shooting->Targets.size(), 1u);
    SignalBus::CurrentBoss.SetValue(nullptr);
    Frames(20, Frame);
    // Without a boss there is nothing to build a new list from, so the start goes on with the
    // entries it already has.
    shooting->StartFiring();
    EXPECT_EQ(Names(shooting->Targets), (std::vector<std::string>{"Target"}));
}

TEST_F(StickmanShootingTest, DeathAndADragStopTheFireOnceEach) {
    BeginBossWithParts();
    AddLonePart("Target", Vector3(0, 1, 0), 1000);
    StartBoss();
    MakeStickman();
    RecordFiring();
    Settle();
    shooting->StartFiring();
    shooting->StopFiring();
    // A second stop must raise no event. Listeners can therefore rely on one Stop for each Start.
    shooting->StopFiring();
    EXPECT_EQ(events, (std::vector<std::string>{"Start@7", "Stop@7"}));

    events.clear();
    Frames(20, Frame);
    shooting->StartFiring();
    // Death stops the fire itself, so the call after it finds nothing to stop. Twenty more frames
    // bring the count from 7 to 27.
    stickman->Death();
    shooting->StopFiring();
    EXPECT_EQ(events, (std::vector<std::string>{"Start@27", "Stop@27"}));
    EXPECT_FALSE(Shooting());
}

TEST_F(StickmanShootingTest, AStickmanWithoutAnAnimationShootsAllTheSame) {
    BeginBossWithParts();
    AddLonePart("Target", Vector3(0, 1, 0), 1000);
    StartBoss();
    StickmanOptions options;
    // Movement is left out along with the animation, so the shooting has to manage without either
    // of them.
    options.WithAnimation = false;
    options.WithMovement = false;
    MakeStickman(options);
    Settle();
    shooting->StartFiring();
    // Four frames are enough for the delay and one shot, but end before a second one would lower
    // the count to 8.
    Frames(4, Frame);
    EXPECT_EQ(mainGun->CurrentBulletCount, 9);
}

} // namespace
