/*
 * Tests how a boss part takes hits, comes off and pulls others along, using a small boss in a test
 * world. Begin() makes the boss with its handler, health and scripted animation, a test then adds
 * its parts, and FinishAndStart() respawns the boss and starts recording. From there HitPart,
 * Detach or a real bullet sets things off, and time moves on frame by frame. Detachments land in
 * detached as name@time entries and other calls in calls; the tests compare those logs, the health
 * and the handler's list of parts.
 */
#include "game/boss/FireableBossPart.h"

#include "engine/math/Math.h"
#include "engine/physics/ParentConstraint.h"
#include "game/boss/BossPartsHandler.h"
#include "tests/game/boss/BossTestWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace Tovarin::Quellbrand;
using namespace Tovarin::Quellbrand::Testing;
using Engine::Vector3;

namespace {

class FireableBossPartTest : public BossTestWorld {
protected:
    // A boss with a handler and its health; parts are added before FinishAndStart().
    void Begin() {
        BeginBoss(AddBossKind("Kind"));
        handler = &AddToBoss<BossPartsHandler>();
        health = &AddToBoss<BossHealth>();
        animation = &AddToBoss<ScriptedBossAnimation>();
        animation->Calls = &calls;
        AddToBoss<BossAnimation>();
    }
    void FinishAndStart() {
        FinishBoss().Respawn();
        RecordDetaches(*handler, detached);
        Frames(1, 1.0f / 16.0f);
    }
    // Shoots the part down and returns the game time at which it came off.
    float BreakOff(const std::string& name) {
        EXPECT_TRUE(HitPart(name, 1000));
        // Read after the hit, which works because a part shot down leaves on a later frame, even
        // with no delay. If it left inside HitPart, the loop would wait for a second one.
        const size_t before = detached.size();
        while (detached.size() == before)
            Frames(1, 1.0f / 16.0f);
        return Engine::Time::GameTime();
    }

    BossPartsHandler* handler = nullptr;
    BossHealth* health = nullptr;
    ScriptedBossAnimation* animation = nullptr;
    CallLog detached;
    CallLog calls;
};

struct Neighbour {
    std::string Name;
    float Distance; // from the part that comes off, along a direction of its own
    bool Linked = false;
    bool AlreadyDetaching = false;
};

// The test fixes Radius at 1 and Delay at 0.5, so distances and expected times are to be read
// against those: the first part to follow is due at 0.5, the second at 1.0.
struct ChainCase {
    std::string Title;
    bool Enabled;
    int Count;
    std::vector<Neighbour> Neighbours;
    // Who comes off, and how long after the first part.
    std::vector<std::pair<std::string, float>> Expected;
};

class DetachChain : public FireableBossPartTest, public testing::WithParamInterface<ChainCase> {};

TEST_P(DetachChain, KnocksOffLinkedPartsThenTheNearestNeighboursOneDelayStepApart) {
    const ChainCase& c = GetParam();
    Begin();
    FireableBossPart& first = AddPart("First", Vector3(0));
    first.WeakSettings.Enabled = c.Enabled;
    first.WeakSettings.Count = c.Count;
    first.WeakSettings.Radius = 1;
    first.WeakSettings.Delay = 0.5f;
    // One direction for each neighbour, so a case can hold six at most. With First at the origin,
    // n.Distance is the distance the chain sees.
    const Vector3 directions[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {-1, 0, 0}, {0, -1, 0}, {0, 0, -1}};
    for (size_t i = 0; i < c.Neighbours.size(); ++i) {
        const Neighbour& n = c.Neighbours[i];
        FireableBossPart& part = AddPart(n.Name, directions[i] * n.Distance);
        part.WeakSettings.Enabled = false; // the chain stops with them
        if (n.Linked)
            first.WeakParts.emplace_back(&part);
    }
    FinishAndStart();
    // A delay of 100 seconds keeps these parts detaching throughout the 3 seconds watched, so they
    // do not show up in seen themselves.
    for (const Neighbour& n : c.Neighbours)
        if (n.AlreadyDetaching)
            parts.at(n.Name)->Detach(100);

    const float t0 = BreakOff("First");
    RunUntil(t0 + 3.0);
    std::vector<std::pair<std::string, float>> seen;
    for (size_t i = 1; i < detached.size(); ++i) {
        const std::string& entry = detached[i];
        const size_t at = entry.find('@');
        seen.emplace_back(entry.substr(0, at), std::stof(entry.substr(at + 1)) - t0);
    }
    ASSERT_EQ(seen.size(), c.Expected.size()) << c.Title;
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].first, c.Expected[i].first) << c.Title;
        EXPECT_NEAR(seen[i].second, c.Expected[i].second, 1e-4) << c.Title << ": " << seen[i].first;
    }
}

// In the third case Busy is passed over without a step, so FarLink leaves at 0.5 and NextLink at
// 1.0: linked parts go in list order and from beyond the radius. In the fourth, Busy is the
// nearest and uses up the first place, so At05 takes the second at 1.0 and At07 gets none. The
// test names carry an index because gtest allows no spaces in them, and the titles have some.
INSTANTIATE_TEST_SUITE_P(
    FireableBossPartTest, DetachChain,
    testing::Values(
        ChainCase{"nearest first, at most Count",
                  true,
                  2,
                  {{"At09", 0.9f}, {"At03", 0.3f}, {"At06", 0.6f}},
                  {{"At03", 0.5f}, {"At06", 1.0f}}},
        ChainCase{"a linked part that is also the nearest uses up a place and a step",
                  true,
                  2,
                  {{"Linked", 0.3f, true}, {"At06", 0.6f}, {"At08", 0.8f}},
                  {{"Linked", 0.5f}, {"At06", 1.0f}}},
        ChainCase{"linked parts come off with the neighbour rule off; a detaching one takes no step",
                  false,
                  3,
                  {{"Busy", 5, true, true}, {"FarLink", 4, true}, {"Close", 0.2f}, {"NextLink", 3, true}},
                  {{"FarLink", 0.5f}, {"NextLink", 1.0f}}},
        ChainCase{"a neighbour already detaching keeps its place and its step",
                  true,
                  2,
                  {{"Busy", 0.2f, false, true}, {"At05", 0.5f}, {"At07", 0.7f}},
                  {{"At05", 1.0f}}},
        ChainCase{"outside the radius nothing comes off", true, 3, {{"At15", 1.5f}}, {}}),
    [](const testing::TestParamInfo<ChainCase>& info) { return "Case" + std::to_string(info.index); });

// The parts stand 0.8 apart, so with radius 1 a part reaches the one next to it but not the one
// after, at 1.6. P0 takes P1, P1 takes P2 and P2 takes P3, one every 0.5 seconds.
TEST_F(FireableBossPartTest, EveryKnockedOffPartAppliesItsOwnRuleSoTheChainSpreads) {
    Begin();
    for (int i = 0; i < 4; ++i) {
        FireableBossPart& part =
            AddPart("P" + std::to_string(i), Vector3(0.8f * static_cast<float>(i), 0, 0));
        part.WeakSettings.Count = 1;
        part.WeakSettings.Radius = 1;
        part.WeakSettings.Delay = 0.5f;
    }
    FireableBossPart& far = AddPart("Far", Vector3(10, 0, 0), 40);
    far.WeakSettings.Enabled = false;
    FinishAndStart();
    // Four parts at the default 100 plus Far with 40.
    EXPECT_EQ(health->CurrentHealth.Value(), 440);

    const float t0 = BreakOff("P0");
    RunUntil(t0 + 2.0);
    // The times are compared as text, so they have to agree to the six decimals std::to_string
    // prints.
    const CallLog expected = {"P0@" + std::to_string(t0), "P1@" + std::to_string(t0 + 0.5f),
                              "P2@" + std::to_string(t0 + 1.0f), "P3@" + std::to_string(t0 + 1.5f)};
    EXPECT_EQ(detached, expected);
    EXPECT_EQ(health->CurrentHealth.Value(), 40);
    ASSERT_EQ(handler->Parts.size(), 1u);
    EXPECT_EQ(handler->Parts[0].Get(), &far);
}

TEST_F(FireableBossPartTest, TheBossDiesInsideTheHitBeforeTheHitIsRelayedOrAnimated) {
    Begin();
    FireableBossPart& last = AddPart("Last", Vector3(0), 10);
    FinishAndStart();
    Watch(SignalBus::BossDead, calls, "BossDead");
    Watch(handler->OnPartHit, calls, "OnPartHit");
    Watch(static_cast<BulletHitTrigger&>(last).OnHit, calls, "HitActions");
    calls.clear();

    // No frame is stepped before the check, so the death and the relays have to happen inside this
    // call. Last is the one part there is, so its 10 damage empties the boss as well.
    EXPECT_TRUE(HitPart("Last", 10));
    const CallLog expected = {"Death", "BossDead", "OnPartHit", "Hit", "HitActions"};
    EXPECT_EQ(calls, expected);
}

TEST_F(FireableBossPartTest, ADetachedPartFallsUnderItsDetachParentPushedAwayFromItsBoneThenGoes) {
    EnablePhysics();
    Begin();
    Engine::Transform& detachParent = world.CreateGameObject("Fallen").GetTransform();
    handler->DetachParent = &detachParent;
    Engine::Transform& bone = world.CreateGameObject("Bone", &bossRoot->GetTransform()).GetTransform();
    bone.SetPosition(Vector3(0, 3, 0));
    // Makes a holder that follows the bone through a constraint rather than as its child. Apply()
    // moves it at once, so it stands at bone plus offset, (0, 3, 1) for Shared, when the part is
    // put under it.
    auto hangOnBone = [&](const std::string& name, Vector3 offset) -> Engine::Transform& {
        Engine::GameObject& holder = world.CreateGameObject(name + "Holder", body);
        auto& constraint = holder.AddComponent<Engine::ParentConstraint>();
        Engine::ConstraintSource source;
        source.SourceTransform = &bone;
        source.TranslationOffset = offset;
        constraint.AddSource(source);
        constraint.Apply();
        return holder.GetTransform();
    };
    FireableBossPart& shared =
        AddPart("Shared", Vector3(0, 3, 1), 10, 0.2f, &hangOnBone("Shared", Vector3(0, 0, 1)));
    shared.FadeDelay = 2;
    FireableBossPart& own =
        AddPart("Own", Vector3(0, 3, -1), 10, 0.2f, &hangOnBone("Own", Vector3(0, 0, -1)));
    // Shared and Own hang on opposite sides of the bone, so their pushes point along +z and -z;
    // the override gives Own a speed of 2 instead of the common 5.
    own.OverrideDefaultForce = true;
    own.CustomPushForce = 2;
    own.WeakSettings.Enabled = shared.WeakSettings.Enabled = false;
    FinishAndStart();
    EXPECT_EQ(shared.ParentConstraint.Get(),
              shared.GetTransform().Parent()->GetGameObject().GetComponent<Engine::ParentConstraint>())
        << "the constraint is found on the nearest ancestor";

    Engine::Handle<FireableBossPart> fading = &shared;
    const float t0 = BreakOff("Shared");
    BreakOff("Own");
    EXPECT_EQ(shared.GetTransform().Parent(), &detachParent);
    EXPECT_TRUE(shared.PhysicsResolver->PhysicsEnabled());
    Engine::Rigidbody& body = *shared.PhysicsResolver->RigBody;
    EXPECT_FALSE(body.IsKinematic);
    EXPECT_TRUE(body.UseGravity);
    FixedFrames(1);
    EXPECT_NEAR(body.Velocity().z, 5.0f, 1e-3f) << "the shared push, away from the bone";
    EXPECT_NEAR(own.PhysicsResolver->RigBody->Velocity().z, -2.0f, 1e-3f) << "the part's own push";
    EXPECT_LT(body.Velocity().y, 0.0f) << "it falls";
    EXPECT_NEAR(shared.GetTransform().Position().x, 0.0f, 1e-4f);

    // The checks at 1.9 and 2.1 seconds bracket the FadeDelay of 2, counted from t0 and not from
    // the later moment when Own came off.
    RunUntil(t0 + 1.9);
    EXPECT_TRUE(fading);
    RunUntil(t0 + 2.1);
    EXPECT_FALSE(fading) << "removed FadeDelay seconds after it came off";
}

TEST_F(FireableBossPartTest, ABulletPassesThroughADetachingPartAndHitsThePartBehind) {
    EnablePhysics();
    Begin();
    FireableBossPart& front = AddPart("Front", Vector3(0, 0, 2), 100, 0.6f);
    FireableBossPart& behind = AddPart("Behind", Vector3(0, 0, 4), 100, 0.6f);
    front.WeakSettings.Enabled = behind.WeakSettings.Enabled = false;
    FinishAndStart();
    // Ten seconds is far longer than the 0.4 or so the bullet needs to reach z = 4 at speed 10, so
    // Front is still detaching in the line of fire when it passes.
    front.Detach(10);
    ASSERT_FALSE(front.IsAttached());

    const BulletSettings& straight =
        AddBulletKind("Straight", R"("Damage": 25, "PhysicsData": {"StartSpeed": 10, "Gravity": 0})");
    Bullet* bullet =
        world.Instantiate(straight.Prefab, Vector3(0), Engine::Quaternion(1, 0, 0, 0), spawnParent);
    ASSERT_NE(bullet, nullptr);
    Engine::Handle<Bullet> flying = bullet;
    bullet->Launch(&straight.Data);
    for (int i = 0; i < 100 && flying; ++i)
        FixedFrames(1);
    EXPECT_FALSE(flying);
    EXPECT_EQ(front.CurrentHealth.Value(), 100) << "a detaching part takes no damage";
    EXPECT_EQ(behind.CurrentHealth.Value(), 75);
    EXPECT_EQ(health->CurrentHealth.Value(), 175) << "the detaching part still counts";
}

TEST_F(FireableBossPartTest, TheCentreIsTheMiddleOfTheMeshBoundsInWorldSpace) {
    Begin();
    FireableBossPart& part = AddPart("Cone", Vector3(1, 2, 3), 100, 2.0f);
    // A copy, because its vertices are changed below. Moving them up by 0.5 shifts the centre of
    // the bounds away from the pivot; at size 2 that is 1 in the world, so a part at (1, 2, 3) has
    // its centre at (1, 3, 3).
    auto mesh = std::make_shared<Engine::Mesh>(*Engine::BuildPrimitive({Engine::PrimitiveType::Cube}));
    for (Vector3& v : mesh->Vertices)
        v += Vector3(0, 0.5f, 0);
    mesh->RecalculateBounds();
    part.GetGameObject().GetComponent<Engine::MeshFilter>()->SharedMesh = mesh;
    FinishAndStart();
    EXPECT_NEAR(Engine::Math::Distance(part.CenterPosition(), Vector3(1, 3, 3)), 0.0f, 1e-5f);
}

// The loop stops on the very step the bullet lands, with the part marked as detaching but still
// listed. Other keeps the boss alive and makes the list go from 2 to 1 rather than to empty.
TEST_F(FireableBossPartTest, APartShotDownByABulletStaysListedUntilTheNextFrame) {
    EnablePhysics();
    Begin();
    FireableBossPart& part = AddPart("Plate", Vector3(0, 0, 2), 10, 0.6f);
    AddPart("Other", Vector3(0, 5, 0));
    FinishAndStart();
    const BulletSettings& straight =
        AddBulletKind("Straight", R"("Damage": 10, "PhysicsData": {"StartSpeed": 10, "Gravity": 0})");
    world.Instantiate(straight.Prefab, Vector3(0), Engine::Quaternion(1, 0, 0, 0), spawnParent)
        ->Launch(&straight.Data);
    for (int i = 0; i < 100 && part.IsAttached(); ++i)
        FixedFrames(1);
    ASSERT_FALSE(part.IsAttached());
    EXPECT_TRUE(detached.empty()) << "a zero delay still waits for a later frame";
    EXPECT_EQ(handler->Parts.size(), 2u);
    FixedFrames(1);
    EXPECT_EQ(detached.size(), 1u);
    EXPECT_EQ(handler->Parts.size(), 1u);
}

} // namespace
