/*
 * Checks that boss, player and attack components take their fields from JSON data, and what they
 * hold when the data gives none. Each test registers JSON text as templates and settings,
 * instantiates a template in the fixture's world and compares the live components with the text.
 * Numbers in reference fields are object ids within the same template, while names refer to
 * registered assets, so those assets are registered before the template that uses them is
 * instantiated. The written values mostly differ from the defaults, so a field that was skipped
 * shows up as a mismatch.
 */
#include "engine/log/Log.h"
#include "game/boss/BombMarker.h"
#include "game/boss/BossAttacking.h"
#include "game/boss/BossBombardirPhase.h"
#include "game/boss/BossLaserPhase.h"
#include "game/boss/BossMovement.h"
#include "game/boss/BossVoidZonePhase.h"
#include "game/boss/VoidZone.h"
#include "game/player/StickmanBulletTrigger.h"
#include "game/player/StickmanLaserTrigger.h"
#include "game/player/StickmanVoidZoneTrigger.h"
#include "game/weapons/LaserGun.h"
#include "tests/game/boss/BossTestWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

using namespace Tovarin::Quellbrand;
using namespace Tovarin::Quellbrand::Testing;
using Engine::Vector3;

namespace {

// A concrete phase whose hooks do nothing: the scheduler's list can hold it without an attack
// getting in the way of the field checks.
class IdlePhase : public BossAttackPhase {
protected:
    void OnAttackBegin() override {}
    void OnAttackStop() override {}
};

// Everything of a boss that data sets, written as a designer would.
constexpr const char* BossTemplate = R"({"objects": [{"name": "Boss", "id": 1,
    "components": [
        {"type": "BossMain", "fields": {"settings": "Kind"}},
        {"type": "BossHealth"},
        {"type": "BossPartsHandler", "fields": {"DetachParent": 5}},
        {"type": "BossMovement", "fields": {"RotatePivot": 2}},
        {"type": "BossAttacking", "fields": {"RandomOrder": true, "AttackPhases": [6, 1],
                                             "TauntAnimProbability": 0.5}},
        {"type": "IdlePhase"},
        {"type": "BossAnimation"}
    ],
    "children": [
        {"name": "Pivot", "id": 2, "children": [
            {"name": "Model", "components": [{"type": "HumanoidBossAnimation"}]},
            {"name": "Bone", "id": 7},
            {"name": "Holder", "id": 8,
             "components": [{"type": "ParentConstraint", "fields": {"Sources": [{"SourceTransform": 7}]}}],
             "children": [
                {"name": "Arm", "id": 3, "components": [
                    {"type": "Rigidbody"}, {"type": "BoxCollider"}, {"type": "PhysicsResolver"},
                    {"type": "MeshFilter", "fields": {"Primitive": "Cube"}},
                    {"type": "FireableBossPart", "fields": {
                        "MaxHealth": 40, "FadeDelay": 2, "OverrideDefaultForce": true, "CustomPushForce": 7,
                        "WeakParts": [4],
                        "WeakSettings": {"Enabled": false, "Count": 2, "Radius": 1.5, "Delay": 0.25}}}]},
                {"name": "Hand", "id": 4, "components": [{"type": "FireableBossPart"}]}]}]},
        {"name": "Phase", "id": 6, "components": [{"type": "IdlePhase"}]},
        {"name": "Detached", "id": 5}
    ]}]})";

// Adds nothing of its own; the world, the assets and the clean-up after each test come from the
// base fixture.
class BossTemplateTest : public BossTestWorld {};

TEST_F(BossTemplateTest, EveryBossComponentReadsItsFieldsFromATemplate) {
    // The idle phase belongs to the tests and has no registration elsewhere in them, so its type
    // name must be made known before a template that uses it is instantiated.
    Engine::TypeRegistry::Global().RegisterComponent<IdlePhase>("IdlePhase");
    // The template's "settings" field refers to this kind by name. The text holds just the members
    // of Data; AddBossKind wraps them in the rest of the asset.
    AddBossKind("Kind", R"("StopAttackOnHit": true, "RotationSpeed": 45, "AttackModeDelay": 2.5)");
    ASSERT_TRUE(assets.AddTemplate("Boss", BossTemplate));
    Engine::GameObject* go = world.Instantiate(assets.FindTemplate("Boss"));
    ASSERT_NE(go, nullptr);
    BossMain& main = *go->GetComponent<BossMain>();
    // Fatal, since the lines below read through the pointer.
    ASSERT_NE(main.Data(), nullptr);
    EXPECT_TRUE(main.Data()->StopAttackOnHit);
    EXPECT_FLOAT_EQ(main.Data()->RotationSpeed, 45);
    EXPECT_FLOAT_EQ(main.Data()->AttackModeDelay, 2.5f);

    Engine::Transform* pivot = go->GetTransform().Find("Pivot");
    Engine::Transform* detached = go->GetTransform().Find("Detached");
    auto* handler = main.GetObserver<BossPartsHandler>();
    ASSERT_NE(handler, nullptr);
    // The template lists no parts on the handler, which gathers them from the boss's hierarchy.
    // The order is that of the template: Arm first, then Hand.
    ASSERT_EQ(handler->Parts.size(), 2u);
    FireableBossPart& arm = *handler->Parts[0];
    FireableBossPart& hand = *handler->Parts[1];
    EXPECT_EQ(arm.Name(), "Arm");
    EXPECT_EQ(arm.MaxHealth, 40);
    EXPECT_EQ(arm.CurrentHealth.Value(), 40);
    EXPECT_FLOAT_EQ(arm.FadeDelay, 2);
    // The template turns OverrideDefaultForce on beside CustomPushForce 7, and the getter has to
    // answer with that 7.
    EXPECT_FLOAT_EQ(arm.PushForce(), 7);
    ASSERT_EQ(arm.WeakParts.size(), 1u);
    // The link names object 4 and arrives as that object's part component. Hand is written after
    // Arm, so a reference may point forward in the template.
    EXPECT_EQ(arm.WeakParts[0].Get(), &hand);
    EXPECT_FALSE(arm.WeakSettings.Enabled);
    EXPECT_EQ(arm.WeakSettings.Count, 2);
    EXPECT_FLOAT_EQ(arm.WeakSettings.Radius, 1.5f);
    EXPECT_FLOAT_EQ(arm.WeakSettings.Delay, 0.25f);
    EXPECT_NE(arm.PhysicsResolver.Get(), nullptr) << "taken from the part's own object";
    EXPECT_NE(arm.MeshFilter.Get(), nullptr);
    // The template does not set this field on the arm: the constraint sits on Holder, the arm's
    // parent object, and is found there.
    EXPECT_EQ(arm.ParentConstraint.Get(),
              go->GetTransform().Find("Pivot/Holder")->GetComponent<Engine::ParentConstraint>());
    EXPECT_EQ(arm.DetachParent.Get(), detached) << "given by the handler";
    // Hand is written with no fields at all, next to an arm that overrides the same ones, so the
    // arm's values must not leak into it.
    EXPECT_EQ(hand.MaxHealth, 100) << "defaults stand where the data is silent";
    EXPECT_TRUE(hand.WeakSettings.Enabled);
    EXPECT_EQ(hand.WeakSettings.Count, 3);

    // The same kind of id gives a transform here, since the type of the field decides what is
    // taken from the object.
    EXPECT_EQ(main.GetObserver<BossMovement>()->RotatePivot.Get(), pivot);
    auto* scheduler = main.GetObserver<BossAttacking>();
    ASSERT_NE(scheduler, nullptr);
    EXPECT_TRUE(scheduler->RandomOrder);
    EXPECT_FLOAT_EQ(scheduler->TauntAnimProbability, 0.5f);
    ASSERT_EQ(scheduler->AttackPhases.size(), 2u);
    // The list was written as [6, 1]: the phase on the child object comes first and the one on the
    // boss itself second. RandomOrder is on, yet the stored list keeps the written order.
    EXPECT_EQ(scheduler->AttackPhases[0]->Name(), "Phase");
    EXPECT_EQ(scheduler->AttackPhases[1]->Name(), "Boss");
    EXPECT_EQ(scheduler->Anim(),
              go->GetTransform().Find("Pivot/Model")->GetComponent<HumanoidBossAnimation>())
        << "the wrapper found below the animation observer";
    EXPECT_NE(main.GetObserver<BossHealth>(), nullptr);
}

TEST_F(BossTemplateTest, TheStickmansTriggersReadTheirStickman) {
    // Each trigger points at object 1, the object it sits on itself, so a template may refer to
    // its own root.
    ASSERT_TRUE(assets.AddTemplate("Player", R"({"objects": [{"name": "Player", "id": 1, "components": [
        {"type": "StickmanMain"}, {"type": "StickmanBulletTrigger", "fields": {"Stickman": 1}},
        {"type": "StickmanLaserTrigger", "fields": {"Stickman": 1}},
        {"type": "StickmanVoidZoneTrigger", "fields": {"Stickman": 1}}]}]})"));
    Engine::GameObject* go = world.Instantiate(assets.FindTemplate("Player"));
    ASSERT_NE(go, nullptr);
    StickmanMain* stickman = go->GetComponent<StickmanMain>();
    // Compares pointers, so each trigger must hold this very component and not merely one of the
    // same type.
    EXPECT_EQ(go->GetComponent<StickmanBulletTrigger>()->Stickman.Get(), stickman);
    EXPECT_EQ(go->GetComponent<StickmanLaserTrigger>()->Stickman.Get(), stickman);
    EXPECT_EQ(go->GetComponent<StickmanVoidZoneTrigger>()->Stickman.Get(), stickman);
}

// The attack side of a boss as a designer writes it: the three phases, their gun, lasers and zone
// pivot, with every tuning field away from its default.
constexpr const char* AttackTemplate = R"({"objects": [{"name": "Boss", "id": 1,
    "components": [
        {"type": "BossBombardirPhase", "fields": {"Gun": 2, "MarkerPrefab": "Marker",
            "NewTargetEachShoot": false, "AttackRotationSpeed": 35, "AngleRange": 60,
            "TargetOffset": [0, 0.5, 0], "MaxShootRandomOffset": 2}},
        {"type": "BossLaserPhase", "fields": {"LaserGuns": [3, 4], "Settings": "Laser",
            "TargetOffset": [0, 2, 0]}},
        {"type": "BossVoidZonePhase", "fields": {"Settings": "Zones", "SpawnPivot": 5}}
    ],
    "children": [
        {"name": "BombGun", "id": 2, "components": [{"type": "Gun", "fields": {"Settings": "BombGun"}}]},
        {"name": "LaserLeft", "id": 3, "components": [{"type": "LaserGun"}]},
        {"name": "LaserRight", "id": 4, "components": [{"type": "LaserGun"}]},
        {"name": "ZoneSpawn", "id": 5}
    ]}]})";

TEST_F(BossTemplateTest, TheAttackPhasesAndZonesReadTheirFieldsFromData) {
    ASSERT_TRUE(assets.AddTemplate(
        "Marker", R"({"objects": [{"name": "Marker", "components": [{"type": "BombMarker"}]}]})"));
    // The beam's LineRend names its own object, where the line renderer sits beside it.
    ASSERT_TRUE(assets.AddTemplate("Beam", R"({"objects": [{"name": "Beam", "id": 1,
        "components": [{"type": "LineRenderer"}, {"type": "LaserBeam", "fields": {"LineRend": 1}}]}]})"));
    ASSERT_TRUE(assets.AddTemplate("Zone", R"({"objects": [{"name": "Zone", "id": 1,
        "components": [{"type": "VoidZone", "fields": {"RotatePivot": 2, "AttackRate": 0.25}}],
        "children": [{"name": "Wedge", "id": 2}]}]})"));
    // A settings asset with no fields is enough here: the gun only needs the name to lead to
    // something.
    ASSERT_TRUE(assets.AddSettings("BombGun", R"({"type": "GunSettings"})"));
    ASSERT_TRUE(assets.AddSettings("Laser", R"({"type": "BossLaserSettings", "fields": {"LaserPrefab": "Beam",
        "PrepareRotateSpeed": 60, "RotateSpeed": 15, "AngleFromTarget": 30}})"));
    ASSERT_TRUE(assets.AddSettings("Zones", R"({"type": "VoidZonesSettings", "fields": {"ZonePrefab": "Zone",
        "PrepareDuration": 0.4, "AttackDuration": 0.6, "Zones": [
            {"Delay": 0.3, "Angle": 120, "Size": 45}]}})"));
    ASSERT_TRUE(assets.AddTemplate("Attacks", AttackTemplate));
    // Starts after the assets are registered, so the count below covers the instantiation alone.
    Engine::LogCapture log;
    Engine::GameObject* go = world.Instantiate(assets.FindTemplate("Attacks"));
    ASSERT_NE(go, nullptr);
    // Catches a misspelt field name even where no value check below would notice it.
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0) << "every field name is known";
    Engine::Transform& root = go->GetTransform();

    const BossBombardirPhase& bombardier = *go->GetComponent<BossBombardirPhase>();
    // "BombGun" is both a child object and a settings asset. The phase reaches the gun by id 2,
    // while the gun reaches its settings by that name.
    EXPECT_EQ(bombardier.Gun.Get(), root.Find("BombGun")->GetComponent<Gun>());
    EXPECT_EQ(bombardier.MarkerPrefab.Asset(), assets.FindTemplate("Marker"));
    EXPECT_FALSE(bombardier.NewTargetEachShoot);
    EXPECT_FLOAT_EQ(bombardier.AttackRotationSpeed, 35);
    EXPECT_FLOAT_EQ(bombardier.AngleRange, 60);
    // Exact comparison works because 0, 0.5 and the whole numbers have exact float forms; single
    // values such as 0.3 go through the tolerant float check instead.
    EXPECT_EQ(bombardier.TargetOffset, Vector3(0, 0.5f, 0));
    EXPECT_FLOAT_EQ(bombardier.MaxShootRandomOffset, 2);

    const BossLaserPhase& laser = *go->GetComponent<BossLaserPhase>();
    ASSERT_EQ(laser.LaserGuns.size(), 2u);
    // The guns keep the order of the id list [3, 4], so index 0 is the left one.
    EXPECT_EQ(laser.LaserGuns[0].Get(), root.Find("LaserLeft")->GetComponent<LaserGun>());
    EXPECT_EQ(laser.LaserGuns[1].Get(), root.Find("LaserRight")->GetComponent<LaserGun>());
    // Pointer equality: the phase refers to the shared asset itself, not to a copy. It is fatal
    // because the next lines read through the pointer.
    ASSERT_EQ(laser.Settings, assets.Settings<BossLaserSettings>("Laser"));
    EXPECT_FLOAT_EQ(laser.Settings->PrepareRotateSpeed, 60);
    EXPECT_FLOAT_EQ(laser.Settings->RotateSpeed, 15);
    EXPECT_FLOAT_EQ(laser.Settings->AngleFromTarget, 30);
    EXPECT_TRUE(laser.Settings->LaserPrefab);
    EXPECT_EQ(laser.TargetOffset, Vector3(0, 2, 0));

    const BossVoidZonePhase& zones = *go->GetComponent<BossVoidZonePhase>();
    ASSERT_EQ(zones.Settings, assets.Settings<VoidZonesSettings>("Zones"));
    EXPECT_EQ(zones.SpawnPivot.Get(), root.Find("ZoneSpawn"));
    // Instantiating a boss must not start an attack, so no zone has been spawned yet.
    EXPECT_TRUE(zones.SpawnedZones.empty());
    ASSERT_EQ(zones.Settings->Zones.size(), 1u);
    // The entry is a record nested in a list inside the settings, so this covers reading one level
    // deeper than plain fields.
    const VoidZoneData& zone = zones.Settings->Zones[0];
    EXPECT_FLOAT_EQ(zone.Delay, 0.3f);
    EXPECT_FLOAT_EQ(zone.Angle, 120);
    EXPECT_FLOAT_EQ(zone.Size, 45);

    // The phase has spawned nothing, so a zone is made directly from its template to check its own
    // fields.
    Engine::GameObject* spawned = world.Instantiate(assets.FindTemplate("Zone"));
    ASSERT_NE(spawned, nullptr);
    const VoidZone& voidZone = *spawned->GetComponent<VoidZone>();
    EXPECT_FLOAT_EQ(voidZone.AttackRate, 0.25f);
    // Ids count within one template: 2 is the Wedge here, though it was the gun in the boss's
    // template.
    EXPECT_EQ(voidZone.RotatePivot.Get(), spawned->GetTransform().Find("Wedge"));
}

TEST_F(BossTemplateTest, TheAttackSideStandsOnItsDefaultsWhereTheDataIsSilent) {
    // Six components with no fields on a single object, so whatever the checks below find comes
    // from the code's own defaults.
    ASSERT_TRUE(assets.AddTemplate("Silent", R"({"objects": [{"name": "Boss", "components": [
        {"type": "BossAttacking"}, {"type": "BossBombardirPhase"}, {"type": "BossLaserPhase"},
        {"type": "BossVoidZonePhase"}, {"type": "VoidZone"}, {"type": "HumanoidBossAnimation"}]}]})"));
    Engine::LogCapture log; // the missing gun, lasers, settings and animator are reported
    Engine::GameObject* go = world.Instantiate(assets.FindTemplate("Silent"));
    ASSERT_NE(go, nullptr);

    const BossAttacking& scheduler = *go->GetComponent<BossAttacking>();
    EXPECT_FALSE(scheduler.RandomOrder);
    EXPECT_FLOAT_EQ(scheduler.TauntAnimProbability, 0.3f);
    // The world is not stepped in this test, so these are the values the scheduler has before its
    // first frame.
    EXPECT_EQ(scheduler.CurrentPhaseIndex(), 0);
    EXPECT_FLOAT_EQ(scheduler.LastAttackTime(), 0);

    const BossBombardirPhase& bombardier = *go->GetComponent<BossBombardirPhase>();
    EXPECT_FALSE(bombardier.IsActive());
    EXPECT_FALSE(bombardier.CanBegin()) << "no gun to throw with";
    EXPECT_TRUE(bombardier.NewTargetEachShoot);
    EXPECT_FLOAT_EQ(bombardier.AttackRotationSpeed, 20);
    EXPECT_FLOAT_EQ(bombardier.AngleRange, 90);
    EXPECT_EQ(bombardier.TargetOffset, Vector3(0, 1, 0));
    EXPECT_FLOAT_EQ(bombardier.MaxShootRandomOffset, 1);
    // With no attack begun there is no aim point yet, and the getter answers with the zero vector.
    EXPECT_EQ(bombardier.AttackTarget(), Vector3(0.0f));

    const BossLaserPhase& laser = *go->GetComponent<BossLaserPhase>();
    // Unlike the bombardier, which refuses to begin without a gun, the laser phase agrees to begin
    // even with an empty gun list.
    EXPECT_TRUE(laser.CanBegin());
    EXPECT_EQ(laser.TargetOffset, Vector3(0, 1, 0));

    const VoidZone& zone = *go->GetComponent<VoidZone>();
    EXPECT_FLOAT_EQ(zone.AttackRate, 0.1f);
    EXPECT_FALSE(zone.IsActive());
    EXPECT_FLOAT_EQ(zone.AngleOffset, 0);
    // Built directly in C++, not read from JSON, so this pins the record's own member
    // initialisers.
    const VoidZoneData record;
    EXPECT_FLOAT_EQ(record.Delay, 0);
    EXPECT_FLOAT_EQ(record.Angle, 0);
    EXPECT_FLOAT_EQ(record.Size, 20);
    EXPECT_FALSE(record.CustomOptions);
    EXPECT_FALSE(record.HitThroughObstacles);
    EXPECT_FLOAT_EQ(record.PrepareDuration, 0.5f);
    EXPECT_FLOAT_EQ(record.AttackDuration, 0.5f);
    EXPECT_EQ(record.Color, Engine::Color::Red());

    const HumanoidBossAnimation& wrapper = *go->GetComponent<HumanoidBossAnimation>();
    // Pairs each name with its expected text. The first half is a reference to the wrapper's
    // member, so nothing is copied, and the wrapper outlives the array. Taunt appears twice
    // because the trigger and the state are separate fields that share a default.
    const std::pair<const std::string&, const char*> names[] = {
        {wrapper.deathTriggerName, "Death"},
        {wrapper.victoryTriggerName, "Victory"},
        {wrapper.hitTriggerName, "Hit"},
        {wrapper.voidZoneTriggerName, "ZoneAttack"},
        {wrapper.tauntTriggerName, "Taunt"},
        {wrapper.tauntStateName, "Taunt"},
        {wrapper.attackBoolName, "Attacking"},
        {wrapper.attackMultiplierName, "AttackMultiplier"},
        {wrapper.laserAttackBoolName, "LaserAttacking"},
        {wrapper.laserPreapreMultiplierName, "LaserPrepareMultiplier"},
    };
    // A std::string compared with a C string is compared by its characters, not by address.
    for (const auto& [name, expected] : names)
        EXPECT_EQ(name, expected);
    EXPECT_FLOAT_EQ(wrapper.attackTimePoint, 1);
    EXPECT_TRUE(wrapper.attackClip.empty());
    EXPECT_TRUE(wrapper.laserPrepareClip.empty());
    EXPECT_TRUE(wrapper.laserFinishClip.empty());
}

} // namespace
