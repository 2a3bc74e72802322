/*
 * Checks the boss attack that spawns wedge-shaped damage zones, from the angle test up to the
 * whole phase. A settings asset lists the zones. The phase spawns one object for each entry, and
 * each zone waits for its delay, warns, then hits the registered triggers at a fixed tick until it
 * finishes. The phase ends when its last zone has finished or when it is stopped from outside. The
 * fixture writes these assets as JSON, begins the attack inside a frame's Update, and records zone
 * events, hits and stops in game time. Triggers register themselves in a static list, so each test
 * must leave that list empty.
 */
#include "game/boss/VoidZone.h"

#include "core/Listener.h"
#include "engine/math/Math.h"
#include "game/boss/BossVoidZonePhase.h"
#include "game/boss/VoidZoneHelper.h"
#include "game/boss/VoidZonesSettings.h"
#include "game/player/StickmanVoidZoneTrigger.h"
#include "tests/game/boss/BossTestWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace Tovarin::Quellbrand;
using namespace Tovarin::Quellbrand::Testing;
using Engine::Vector3;

namespace {

// A point at `bearing` degrees (from +x towards +z) and `distance` from the origin, at `height`.
Vector3 AtBearing(float bearing, float distance, float height = 0) {
    // Bearing 0 points along +x and 90 along +z, the convention by which the zones' angles are
    // tested.
    const float radians = bearing * Engine::Math::Deg2Rad;
    return Vector3(std::cos(radians) * distance, height, std::sin(radians) * distance);
}

VoidZoneData Wedge(float angle, float size) {
    VoidZoneData zone;
    zone.Angle = angle;
    zone.Size = size;
    return zone;
}

// Target is an offset from the zone and not a world position; the test adds the zone's own place.
struct InsideCase {
    const char* Name;
    float Angle;
    float Size;
    float AngleOffset;
    Vector3 Target;
    bool Inside;
};

TEST(VoidZoneHelperTest, AWedgeHoldsWhatLiesWithinHalfItsWidthOfItsCentreAtAnyDistanceOrHeight) {
    // Away from the origin on all axes, so a test that forgot to subtract the zone's position
    // would fail.
    const Vector3 zone(3, 1, -2);
    // Half the width counts on each side. A centre of 350 with width 40 reaches 10 across the
    // seam, so bearing 5 is in and 10.5 is out. A centre of 710 is 350 again, the same as -10. A
    // target straight above or below has no horizontal direction and counts as bearing 0, which is
    // 5 off a centre of 5 but 15 off a centre of 15, beyond the half width of 10.
    const InsideCase cases[] = {
        {"9.9 degrees off", 0, 20, 0, AtBearing(9.9f, 4), true},
        {"10.1 degrees off", 0, 20, 0, AtBearing(10.1f, 4), false},
        {"9.9 degrees off, far away", 0, 20, 0, AtBearing(9.9f, 5000), true},
        {"10.1 degrees off, near", 0, 20, 0, AtBearing(10.1f, 0.01f), false},
        {"the other side", 0, 20, 0, AtBearing(-9.9f, 4), true},
        {"height plays no part", 0, 20, 0, AtBearing(5, 2, 40), true},
        {"across the 0/360 seam", 350, 40, 0, AtBearing(5, 4), true},
        {"just past the seam's edge", 350, 40, 0, AtBearing(10.5f, 4), false},
        {"a centre beyond 360 wraps", 710, 20, 0, AtBearing(-10, 4), true},
        {"a negative centre wraps", -90, 20, 0, AtBearing(265, 4), true},
        {"bearings past 180 come out negative", 200, 30, 0, AtBearing(-155, 4), true},
        {"the offset turns the wedge", 0, 20, 90, AtBearing(90, 4), true},
        {"the offset moves it off the target", 0, 20, 90, AtBearing(0, 4), false},
        {"straight above has bearing 0", 5, 20, 0, Vector3(0, 6, 0), true},
        {"straight below, centre too far from 0", 15, 20, 0, Vector3(0, -6, 0), false},
        {"the opposite direction", 0, 350, 0, AtBearing(180, 4), false},
    };
    for (const InsideCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(VoidZoneHelper::IsInsideZone(Wedge(c.Angle, c.Size), c.AngleOffset, zone, zone + c.Target),
                  c.Inside);
    }
}

TEST(VoidZonesSettingsTest, ZonesWithoutCustomOptionsTakeTheSharedTimingAndLooksWhenTheAssetIsRead) {
    // Registers the game's types, so that the type name in the JSON can be resolved.
    RegisterGameTypes();
    Engine::AssetDatabase assets{Engine::Testing::EmptyAssetFolder()};
    ASSERT_TRUE(assets.AddSettings("Zones", R"({"type": "VoidZonesSettings", "fields": {
        "PrepareDuration": 0.3, "AttackDuration": 0.7, "HitThroughObstacles": true, "Color": [0, 0, 1, 1],
        "Zones": [{"Delay": 1, "PrepareDuration": 9},
                  {"CustomOptions": true, "PrepareDuration": 2}]}})"));
    const VoidZonesSettings* settings = assets.Settings<VoidZonesSettings>("Zones");
    ASSERT_NE(settings, nullptr);
    ASSERT_EQ(settings->Zones.size(), 2u);
    const VoidZoneData& shared = settings->Zones[0];
    EXPECT_FLOAT_EQ(shared.Delay, 1);
    EXPECT_FLOAT_EQ(shared.PrepareDuration, 0.3f) << "its own value gives way to the shared one";
    EXPECT_FLOAT_EQ(shared.AttackDuration, 0.7f);
    EXPECT_TRUE(shared.HitThroughObstacles);
    EXPECT_EQ(shared.Color, Engine::Color(0, 0, 1, 1));
    const VoidZoneData& custom = settings->Zones[1];
    EXPECT_FLOAT_EQ(custom.PrepareDuration, 2);
    // A zone with custom options takes nothing from the shared values, not even for fields it
    // leaves out: the shared 0.7 is ignored.
    EXPECT_FLOAT_EQ(custom.AttackDuration, 0.5f) << "the record's default";
    EXPECT_FALSE(custom.HitThroughObstacles);
    EXPECT_EQ(custom.Color, Engine::Color::Red());
}

// Records the time of every hit and may do something more at each (switch objects off, say).
class ProbeVoidZoneTrigger : public VoidZoneHitTrigger {
public:
    std::vector<double> HitTimes;
    std::function<void()> OnEachHit;

protected:
    // The time is noted before the extra action, which may switch this object off or destroy
    // others. Returning true tells the caller that the hit was accepted.
    bool OnHitBy(VoidZone&) override {
        HitTimes.push_back(Engine::Time::GameTimeAsDouble());
        if (OnEachHit)
            OnEachHit();
        return true;
    }
};

// Runs its action once, in the next Update.
class OneShot : public Engine::Behaviour {
public:
    std::function<void()> Action;
    void Update() override {
        // The action is moved to a local and the field cleared before the call, so it cannot run
        // twice and may itself set a new one. The explicit null is needed because a moved-from
        // function has no specified content.
        if (auto action = std::move(Action)) {
            Action = nullptr;
            action();
        }
    }
};

// The looks switch with the zone's stages through calls wired in the template.
constexpr const char* ZoneTemplate = R"({"objects": [{"name": "Zone", "id": 1,
    "components": [{"type": "VoidZone", "fields": {"RotatePivot": 2,
        "OnPrepare": [{"target": "Zone/Wedge/Warning", "component": "GameObject", "operation": "SetActive", "argument": true}],
        "OnActivate": [{"target": "Zone/Wedge/Warning", "component": "GameObject", "operation": "SetActive", "argument": false},
                       {"target": "Zone/Wedge/Burst", "component": "GameObject", "operation": "SetActive", "argument": true}]}}],
    "children": [{"name": "Wedge", "id": 2, "children": [
        {"name": "Warning", "active": false}, {"name": "Burst", "active": false}]}]}]})";

class VoidZoneTest : public BossTestWorld {
protected:
    static constexpr float Frame = 0.05f;

    VoidZoneTest() { EXPECT_TRUE(assets.AddTemplate("Zone", ZoneTemplate)); }
    // The list is static, so a trigger left behind would be hit by the zones of later tests.
    ~VoidZoneTest() override { EXPECT_TRUE(VoidZoneHitTrigger::FireablesList.empty()); }

    // A void-zone attack whose zones are the JSON list `zones`, with the shared timing given.
    const VoidZonesSettings& AddAttack(const std::string& zones, float prepare = 0.5f, float attack = 0.5f) {
        // `zones` is pasted in unquoted and must be a complete JSON array. The durations apply to
        // entries without custom options.
        EXPECT_TRUE(assets.AddSettings(
            "Zones", R"({"type": "VoidZonesSettings", "fields": {"ZonePrefab": "Zone", "PrepareDuration": )" +
                         std::to_string(prepare) + R"(, "AttackDuration": )" + std::to_string(attack) +
                         R"(, "Zones": )" + zones + "}}"));
        const VoidZonesSettings* settings = assets.Settings<VoidZonesSettings>("Zones");
        EXPECT_NE(settings, nullptr);
        return *settings;
    }

    // A boss at the origin with an animation and the phase; the zones spawn under a pivot turned
    // (90, 0, 0) as a boss template would turn it.
    BossVoidZonePhase& BuildBoss(const VoidZonesSettings& settings) {
        BeginBoss(AddBossKind("Kind"));
        animation = &AddToBoss<ScriptedBossAnimation>();
        animation->Calls = &calls;
        AddToBoss<BossAnimation>();
        Engine::GameObject& spawn = world.CreateGameObject("ZoneSpawn", &bossRoot->GetTransform());
        // Turning the pivot about x lays the template's upright plane flat on the ground;
        // WedgeLooks checks that the visible wedge then matches the tested angle.
        spawn.GetTransform().SetLocalEulerAngles(Vector3(90, 0, 0));
        phase =
            &world.CreateGameObject("VoidZones", &bossRoot->GetTransform()).AddComponent<BossVoidZonePhase>();
        phase->Settings = &settings;
        phase->SpawnPivot = &spawn.GetTransform();
        FinishBoss();
        // Assigned after FinishBoss, together with the stop callback, and so before any attack
        // begins.
        phase->Boss = boss;
        phase->OnStopped = [this] { stops.push_back(Engine::Time::GameTimeAsDouble()); };
        return *phase;
    }

    ProbeVoidZoneTrigger& AddTarget(const std::string& name, Vector3 position) {
        Engine::GameObject& go = world.CreateGameObject(name);
        go.GetTransform().SetPosition(position);
        return go.AddComponent<ProbeVoidZoneTrigger>();
    }

    // Begins the attack during the next frame's Update, as the scheduler would, and writes every
    // zone's warning and damage start into `events` as "P0" / "A0" with the time since then.
    double Begin() {
        double began = -1;
        Engine::GameObject& go = world.CreateGameObject("Starter");
        // The action holds a reference to the local `began`, so it has to run within the single
        // step below; the check after the step confirms that it did.
        go.AddComponent<OneShot>().Action = [this, &began] {
            began = Engine::Time::GameTimeAsDouble();
            phase->BeginAttack();
            // The zones exist only once BeginAttack has spawned them, so the listeners are added
            // straight afterwards, numbered by their place in the list.
            for (size_t i = 0; i < phase->SpawnedZones.size(); ++i) {
                VoidZone& zone = *phase->SpawnedZones[i];
                Note(zone.OnPrepare, "P" + std::to_string(i), began);
                Note(zone.OnActivate, "A" + std::to_string(i), began);
            }
        };
        world.Step(Frame);
        EXPECT_GE(began, 0);
        return began;
    }
    void Note(Tovarin::Core::GameSignal<>& signal, std::string what, double began) {
        // The label and start time are captured by value, because the listener is called long
        // after this function has returned.
        signal.AddListener(Tovarin::Core::Listener<>::Function(this, &signal, [this, what, began] {
            events.push_back({what, Engine::Time::GameTimeAsDouble() - began});
        }));
    }
    void Run(double seconds) {
        const double end = Engine::Time::GameTimeAsDouble() + seconds;
        // Steps whole frames; the slack prevents an extra one when rounding leaves the clock just
        // short of the end.
        while (Engine::Time::GameTimeAsDouble() < end - 1e-6)
            world.Step(Frame);
    }
    int LiveZones() const {
        std::vector<VoidZone*> zones;
        // Inactive objects are included, so a zone that was only switched off still counts as
        // alive.
        world.FindObjectsOfType(zones, true);
        return static_cast<int>(zones.size());
    }

    struct Event {
        std::string What;
        double After;
    };
    // Compares order as well as times, so events falling in the same frame must also come in the
    // listed sequence.
    void ExpectEvents(const std::vector<Event>& expected) const {
        ASSERT_EQ(events.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(events[i].What, expected[i].What) << i;
            EXPECT_NEAR(events[i].After, expected[i].After, 1e-4) << events[i].What;
        }
    }

    ScriptedBossAnimation* animation = nullptr;
    BossVoidZonePhase* phase = nullptr;
    CallLog calls;
    std::vector<Event> events;
    std::vector<double> stops;
};

TEST_F(VoidZoneTest, ThreeZonesWarnDamageAndFinishOneAfterAnotherAndThePhaseEndsWithTheLast) {
    BuildBoss(AddAttack(
        R"([{"Delay": 0.5, "Angle": 0}, {"Delay": 0.5, "Angle": 90}, {"Delay": 0.5, "Angle": 180}])"));
    ProbeVoidZoneTrigger& east = AddTarget("East", AtBearing(0, 6));
    ProbeVoidZoneTrigger& north = AddTarget("North", AtBearing(90, 6));
    ProbeVoidZoneTrigger& between = AddTarget("Between", AtBearing(45, 6));
    const double began = Begin();
    EXPECT_EQ(calls, CallLog{"ZoneAttack"});
    ASSERT_EQ(phase->SpawnedZones.size(), 3u);
    for (const auto& zone : phase->SpawnedZones) {
        EXPECT_TRUE(zone->IsActive()) << "active from the start, while waiting";
        EXPECT_EQ(zone->GetTransform().Parent(), phase->SpawnPivot.Get());
    }

    Run(3);
    // Delays add up to starts at 0.5, 1.0 and 1.5 s, and each zone warns for 0.5 s before it
    // damages. The last one therefore damages from 2.0 to 2.5 s, which is when the phase must
    // stop.
    ExpectEvents({{"P0", 0.5}, {"A0", 1.0}, {"P1", 1.0}, {"A1", 1.5}, {"P2", 1.5}, {"A2", 2.0}});
    // The first tick falls on the activation itself and the following ones 0.1 s apart; at 1.5 s
    // the zone is over and does not hit again.
    const std::vector<double> ticks = {1.0, 1.1, 1.2, 1.3, 1.4};
    ASSERT_EQ(east.HitTimes.size(), ticks.size()) << "0.5 s of damage at 0.1 s: five ticks";
    ASSERT_EQ(north.HitTimes.size(), ticks.size());
    for (size_t i = 0; i < ticks.size(); ++i) {
        EXPECT_NEAR(east.HitTimes[i] - began, ticks[i], 1e-4);
        EXPECT_NEAR(north.HitTimes[i] - began, ticks[i] + 0.5, 1e-4);
    }
    EXPECT_TRUE(between.HitTimes.empty()) << "45 degrees lies outside both 20-degree wedges";

    ASSERT_EQ(stops.size(), 1u);
    EXPECT_NEAR(stops[0] - began, 2.5, 1e-4) << "the frame in which the last zone finished";
    EXPECT_FALSE(phase->IsActive());
    EXPECT_TRUE(phase->SpawnedZones.empty());
    EXPECT_EQ(LiveZones(), 0);
}

TEST_F(VoidZoneTest, TheTemplatesWiredLooksFollowTheWarningAndTheDamage) {
    BuildBoss(AddAttack(R"([{"Delay": 0.5}])"));
    Begin();
    Engine::Transform& wedge = *phase->SpawnedZones.front()->RotatePivot;
    Engine::GameObject& warning = wedge.Find("Warning")->GetGameObject();
    Engine::GameObject& burst = wedge.Find("Burst")->GetGameObject();
    // The three runs land in the middle of the stages: 0.25 s while waiting, 0.75 s during the
    // warning, 1.25 s during the damage. The zone lives until 1.5 s, so the references above stay
    // valid.
    Run(0.25);
    EXPECT_FALSE(warning.ActiveSelf());
    Run(0.5);
    EXPECT_TRUE(warning.ActiveSelf()) << "warning";
    EXPECT_FALSE(burst.ActiveSelf());
    Run(0.5);
    EXPECT_FALSE(warning.ActiveSelf()) << "damaging";
    EXPECT_TRUE(burst.ActiveSelf());
}

TEST_F(VoidZoneTest, DelaysAddUpAlongTheListSoAZoneWithoutDelayStartsWithThePreviousOne) {
    BuildBoss(AddAttack(R"([{"Delay": 1}, {"Delay": 0}, {"Delay": 2}])", 0.25f, 0.25f));
    Begin();
    Run(5);
    // Starts are the running sums 1, 1 + 0 = 1 and 1 + 2 = 3; each activation follows 0.25 s
    // later. Zones sharing a frame report in list order.
    ExpectEvents({{"P0", 1}, {"P1", 1}, {"A0", 1.25}, {"A1", 1.25}, {"P2", 3}, {"A2", 3.25}});
}

TEST_F(VoidZoneTest, ZonesWithCustomOptionsKeepTheirOwnTiming) {
    BuildBoss(
        AddAttack(R"([{"Delay": 0.5, "CustomOptions": true, "PrepareDuration": 1, "AttackDuration": 0.2},
                            {"Delay": 0.5}])"));
    ProbeVoidZoneTrigger& target = AddTarget("Target", AtBearing(0, 3));
    const double began = Begin();
    Run(4);
    // The first zone's long warning does not push back the second, whose start depends on the
    // delays alone. Both damage from 1.5 s: one for 0.2 s, with two ticks, the other for 0.5 s,
    // with five.
    ExpectEvents({{"P0", 0.5}, {"P1", 1.0}, {"A0", 1.5}, {"A1", 1.5}});
    EXPECT_EQ(target.HitTimes.size(), 2u + 5u) << "two ticks of its own zone and five of the other";
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_NEAR(stops[0] - began, 2.0, 1e-4);
}

TEST_F(VoidZoneTest, StoppingTheAttackDuringAWarningRemovesEveryZoneBeforeItDamages) {
    BuildBoss(AddAttack(R"([{"Delay": 0.5}, {"Delay": 0.5}])"));
    ProbeVoidZoneTrigger& target = AddTarget("Target", AtBearing(0, 3));
    Begin();
    // The first warning began at 0.5 s and would turn to damage at 1.0 s, so the stop falls
    // between the two.
    Run(0.7);
    ASSERT_EQ(events.size(), 1u) << "the first zone warns";
    phase->StopAttack();
    // The phase forgets its zones at once, while the objects themselves last until the frame ends.
    EXPECT_TRUE(phase->SpawnedZones.empty());
    world.Step(Frame);
    EXPECT_EQ(LiveZones(), 0) << "removed at the end of the frame";
    Run(3);
    EXPECT_TRUE(target.HitTimes.empty());
    EXPECT_EQ(events.size(), 1u);
    // The single entry comes from StopAttack; a watch still waiting for the zones would have added
    // another.
    EXPECT_EQ(stops.size(), 1u) << "the end watch went with the zones";
}

TEST_F(VoidZoneTest, AnAttackWithoutZonesEndsAtTheEndOfItsFirstFrame) {
    BuildBoss(AddAttack("[]"));
    const double began = Begin();
    // Already recorded when Begin returns, since its one step covers the whole first frame.
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_NEAR(stops[0], began, 1e-9) << "the end of the frame in which it began";
    EXPECT_FALSE(phase->IsActive());
}

TEST_F(VoidZoneTest, ANewAttackClearsTheZonesOfTheLastAndZonesStartFromTheTemplatePlacement) {
    BuildBoss(AddAttack(R"([{"Delay": 5}, {"Delay": 5}])"));
    Begin();
    // Copied because stopping empties the phase's own list. The delays of 5 s keep both sets of
    // zones waiting throughout.
    std::vector<Engine::Handle<VoidZone>> first = phase->SpawnedZones;
    phase->StopAttack();
    phase->BeginAttack();
    ASSERT_EQ(phase->SpawnedZones.size(), 2u);
    for (const auto& zone : phase->SpawnedZones)
        EXPECT_TRUE(std::find(first.begin(), first.end(), zone) == first.end());
    world.Step(Frame);
    // Four zones would remain if the first two had not been removed at the end of the frame.
    EXPECT_EQ(LiveZones(), 2);
}

class WedgeLooks : public VoidZoneTest, public testing::WithParamInterface<float> {};

TEST_P(WedgeLooks, UnderASpawnPivotTurnedAsDocumentedThePivotsLocalXRunsAlongTheTestedBearing) {
    const float angle = GetParam();
    BuildBoss(AddAttack("[{\"Angle\": " + std::to_string(angle) + "}]"));
    Begin();
    VoidZone& zone = *phase->SpawnedZones.front();
    // The pivot's local x is the centre line of the visible wedge, here turned into world space.
    const Vector3 centreLine = zone.RotatePivot->TransformDirection(Vector3(1, 0, 0));
    EXPECT_NEAR(centreLine.y, 0, 1e-5) << "the wedge lies flat";
    const float bearing = Engine::Math::Atan2(centreLine.z, centreLine.x) * Engine::Math::Rad2Deg;
    // Atan2 answers between -180 and 180, so an angle of 200 comes back as -160; DeltaAngle treats
    // the two as equal.
    EXPECT_NEAR(Engine::Math::DeltaAngle(bearing, angle), 0, 1e-3);
    const Vector3 position = zone.GetTransform().Position();
    // A point 5 units along the visible centre line must pass the damage test too, which ties the
    // looks to the area that is hit.
    EXPECT_TRUE(
        VoidZoneHelper::IsInsideZone(zone.Data(), zone.AngleOffset, position, position + centreLine * 5.0f));
}

INSTANTIATE_TEST_SUITE_P(VoidZoneTest, WedgeLooks, testing::Values(0.0f, 30.0f, 90.0f, 200.0f, 300.0f));

TEST_F(VoidZoneTest, ATriggerSwitchedOffByAHitLeavesTheListWithoutCostingTheOthersTheirHit) {
    // The zone stands alone without a phase, so ApplyDamage can be called by hand, one tick at a
    // time.
    VoidZone& zone = *world.Instantiate(assets.FindTemplate("Zone"))->GetComponent<VoidZone>();
    ProbeVoidZoneTrigger& first = AddTarget("First", AtBearing(0, 2));
    ProbeVoidZoneTrigger& second = AddTarget("Second", AtBearing(0, 3));
    ProbeVoidZoneTrigger& third = AddTarget("Third", AtBearing(0, 4));
    ASSERT_EQ(VoidZoneHitTrigger::FireablesList.size(), 3u);

    // Switching off takes the trigger out of the list while the zone is still walking it, which
    // moves the later entries up.
    first.OnEachHit = [&] { first.GetGameObject().SetActive(false); };
    zone.ApplyDamage();
    EXPECT_EQ(first.HitTimes.size(), 1u);
    EXPECT_EQ(second.HitTimes.size(), 1u) << "the walk does not skip the trigger after one that left";
    EXPECT_EQ(third.HitTimes.size(), 1u);
    EXPECT_EQ(VoidZoneHitTrigger::FireablesList.size(), 2u);

    // This time the entry removed lies ahead of the walk, and its object is destroyed at once, so
    // the walk must not reach it any more.
    second.OnEachHit = [&] { world.DestroyImmediate(third.GetGameObject()); };
    zone.ApplyDamage();
    EXPECT_EQ(second.HitTimes.size(), 2u);
    EXPECT_EQ(VoidZoneHitTrigger::FireablesList.size(), 1u);
    first.GetGameObject().SetActive(true);
    // The action refers to the trigger that was just destroyed, so it must not run again.
    second.OnEachHit = nullptr;
    zone.ApplyDamage();
    EXPECT_EQ(first.HitTimes.size(), 2u) << "back in the list once switched on again";
}

TEST_F(VoidZoneTest, OneTickKillsThePlayerInsideAndLaterTicksAreRefused) {
    BuildBoss(AddAttack(R"([{"Delay": 0.5, "Angle": 90}])"));
    StickmanMain& player = AddPlayer(AtBearing(90, 7));
    StickmanVoidZoneTrigger& trigger = player.GetGameObject().AddComponent<StickmanVoidZoneTrigger>();
    trigger.Stickman = &player;
    CallLog hits;
    Watch(trigger.OnHit, hits, "hit");
    CallLog deaths;
    Watch(SignalBus::PlayerDead, deaths, "dead");
    Begin();
    // Covers all five ticks, from 1.0 to 1.4 s. The first one kills, and the refused ones must not
    // raise OnHit.
    Run(3);
    EXPECT_FALSE(player.IsAlive());
    EXPECT_EQ(deaths.size(), 1u);
    EXPECT_EQ(hits.size(), 1u) << "the dead player refuses the four later ticks";
}

TEST_F(VoidZoneTest, AZoneSwitchedOffStopsUnfinishedAndHoldsThePhaseUntilAnOutsideStop) {
    BuildBoss(AddAttack(R"([{"Delay": 0.5}])"));
    ProbeVoidZoneTrigger& target = AddTarget("Target", AtBearing(0, 3));
    Begin();
    VoidZone& zone = *phase->SpawnedZones.front();
    // Switched off while still waiting, the zone stops advancing but never reports that it has
    // finished. It therefore stays active, and so does the phase that waits for it, until
    // StopAttack clears both.
    zone.GetGameObject().SetActive(false);
    Run(3);
    EXPECT_TRUE(zone.IsActive());
    EXPECT_TRUE(phase->IsActive());
    EXPECT_TRUE(target.HitTimes.empty());
    phase->StopAttack();
    EXPECT_EQ(stops.size(), 1u);
    world.Step(Frame);
    EXPECT_EQ(LiveZones(), 0);
}

} // namespace
