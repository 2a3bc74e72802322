#include "game/boss/BossAttacking.h"
#include "game/boss/BossMovement.h"
#include "game/player/StickmanBulletTrigger.h"
#include "game/player/StickmanLaserTrigger.h"
#include "game/player/StickmanVoidZoneTrigger.h"
#include "tests/game/boss/BossTestWorld.h"

#include <gtest/gtest.h>

using namespace Tovarin::Quellbrand;
using namespace Tovarin::Quellbrand::Testing;
using Engine::Vector3;

namespace {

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

class BossTemplateTest : public BossTestWorld {};

TEST_F(BossTemplateTest, EveryBossComponentReadsItsFieldsFromATemplate) {
    Engine::TypeRegistry::Global().RegisterComponent<IdlePhase>("IdlePhase");
    AddBossKind("Kind", R"("StopAttackOnHit": true, "RotationSpeed": 45, "AttackModeDelay": 2.5)");
    ASSERT_TRUE(assets.AddTemplate("Boss", BossTemplate));
    Engine::GameObject* go = world.Instantiate(assets.FindTemplate("Boss"));
    ASSERT_NE(go, nullptr);
    BossMain& main = *go->GetComponent<BossMain>();
    ASSERT_NE(main.Data(), nullptr);
    EXPECT_TRUE(main.Data()->StopAttackOnHit);
    EXPECT_FLOAT_EQ(main.Data()->RotationSpeed, 45);
    EXPECT_FLOAT_EQ(main.Data()->AttackModeDelay, 2.5f);

    Engine::Transform* pivot = go->GetTransform().Find("Pivot");
    Engine::Transform* detached = go->GetTransform().Find("Detached");
    auto* handler = main.GetObserver<BossPartsHandler>();
    ASSERT_NE(handler, nullptr);
    ASSERT_EQ(handler->Parts.size(), 2u);
    FireableBossPart& arm = *handler->Parts[0];
    FireableBossPart& hand = *handler->Parts[1];
    EXPECT_EQ(arm.Name(), "Arm");
    EXPECT_EQ(arm.MaxHealth, 40);
    EXPECT_EQ(arm.CurrentHealth.Value(), 40);
    EXPECT_FLOAT_EQ(arm.FadeDelay, 2);
    EXPECT_FLOAT_EQ(arm.PushForce(), 7);
    ASSERT_EQ(arm.WeakParts.size(), 1u);
    EXPECT_EQ(arm.WeakParts[0].Get(), &hand);
    EXPECT_FALSE(arm.WeakSettings.Enabled);
    EXPECT_EQ(arm.WeakSettings.Count, 2);
    EXPECT_FLOAT_EQ(arm.WeakSettings.Radius, 1.5f);
    EXPECT_FLOAT_EQ(arm.WeakSettings.Delay, 0.25f);
    EXPECT_NE(arm.PhysicsResolver.Get(), nullptr) << "taken from the part's own object";
    EXPECT_NE(arm.MeshFilter.Get(), nullptr);
    EXPECT_EQ(arm.ParentConstraint.Get(),
              go->GetTransform().Find("Pivot/Holder")->GetComponent<Engine::ParentConstraint>());
    EXPECT_EQ(arm.DetachParent.Get(), detached) << "given by the handler";
    EXPECT_EQ(hand.MaxHealth, 100) << "defaults stand where the data is silent";
    EXPECT_TRUE(hand.WeakSettings.Enabled);
    EXPECT_EQ(hand.WeakSettings.Count, 3);

    EXPECT_EQ(main.GetObserver<BossMovement>()->RotatePivot.Get(), pivot);
    auto* scheduler = main.GetObserver<BossAttacking>();
    ASSERT_NE(scheduler, nullptr);
    EXPECT_TRUE(scheduler->RandomOrder);
    EXPECT_FLOAT_EQ(scheduler->TauntAnimProbability, 0.5f);
    ASSERT_EQ(scheduler->AttackPhases.size(), 2u);
    EXPECT_EQ(scheduler->AttackPhases[0]->Name(), "Phase");
    EXPECT_EQ(scheduler->AttackPhases[1]->Name(), "Boss");
    EXPECT_EQ(scheduler->Anim(),
              go->GetTransform().Find("Pivot/Model")->GetComponent<HumanoidBossAnimation>())
        << "the wrapper found below the animation observer";
    EXPECT_NE(main.GetObserver<BossHealth>(), nullptr);
}

TEST_F(BossTemplateTest, TheStickmansTriggersReadTheirStickman) {
    ASSERT_TRUE(assets.AddTemplate("Player", R"({"objects": [{"name": "Player", "id": 1, "components": [
        {"type": "StickmanMain"}, {"type": "StickmanBulletTrigger", "fields": {"Stickman": 1}},
        {"type": "StickmanLaserTrigger", "fields": {"Stickman": 1}},
        {"type": "StickmanVoidZoneTrigger", "fields": {"Stickman": 1}}]}]})"));
    Engine::GameObject* go = world.Instantiate(assets.FindTemplate("Player"));
    ASSERT_NE(go, nullptr);
    StickmanMain* stickman = go->GetComponent<StickmanMain>();
    EXPECT_EQ(go->GetComponent<StickmanBulletTrigger>()->Stickman.Get(), stickman);
    EXPECT_EQ(go->GetComponent<StickmanLaserTrigger>()->Stickman.Get(), stickman);
    EXPECT_EQ(go->GetComponent<StickmanVoidZoneTrigger>()->Stickman.Get(), stickman);
}

} // namespace
