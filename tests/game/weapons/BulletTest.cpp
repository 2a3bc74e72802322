/*
 * Follows bullets from launch to death in a physics world: flight along the exact path, accepted
 * and refused hits, splash, lifetime, heading and spin. A test launches a bullet from its kind's
 * prefab, steps fixed frames until the bullet's handle turns empty, and then looks at what a
 * recording target or a callback has kept. DeathCallback and OnDead run while the bullet still
 * exists, so Hit has to be read there and copied out. The bullet goes on reading the data given to
 * Launch, which therefore must outlive the flight.
 */
#include "game/weapons/Bullet.h"

#include "engine/math/Math.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "game/weapons/BulletHitTrigger.h"
#include "game/weapons/BulletPhysics.h"
#include "game/weapons/Gun.h"
#include "tests/engine/math/MathAssertions.h"
#include "tests/game/weapons/WeaponsTestWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Tovarin::Quellbrand;
using namespace Tovarin::Quellbrand::Testing;
using Engine::Quaternion;
using Engine::Vector3;
using Engine::Testing::Near;

namespace {

// Records every bullet that asks, with where it was; accepts or refuses as told.
class TargetTrigger : public BulletHitTrigger {
public:
    bool Accepts = true;
    int Asked = 0;
    // Copied at the moment of contact, since the bullet may be destroyed before the test looks.
    std::vector<Vector3> BulletPositions;
    std::vector<float> BulletMoveTimes;

protected:
    // For a bullet without splash the answer decides: true ends the flight, false lets it go on as
    // if nothing had been touched.
    bool OnHitBy(Bullet& bullet) override {
        ++Asked;
        BulletPositions.push_back(bullet.GetTransform().Position());
        BulletMoveTimes.push_back(bullet.MoveTime);
        return Accepts;
    }
};

class BulletTest : public WeaponsTestWorld {
protected:
    BulletTest() { EnablePhysics(); }

    TargetTrigger& Target(std::string name, Vector3 position, float radius) {
        Engine::GameObject& go = world.CreateGameObject(std::move(name));
        go.GetTransform().SetPosition(position);
        go.AddComponent<Engine::SphereCollider>().Radius = radius;
        return go.AddComponent<TargetTrigger>();
    }

    // A bullet of `kind` launched from `from` along `direction`, as a gun does it.
    Bullet& Launch(const BulletSettings& kind, Vector3 from, Vector3 direction) {
        // The direction is passed only as the rotation of the new object; Launch takes the speed
        // from the data and flies along the bullet's forward axis.
        Bullet* bullet =
            world.Instantiate(kind.Prefab, from, Engine::Math::LookRotation(direction), spawnParent);
        EXPECT_NE(bullet, nullptr);
        bullet->Launch(&kind.Data);
        return *bullet;
    }

    // Frames of one fixed step each until the bullet is gone (or the limit).
    void FlyOut(const Engine::Handle<Bullet>& bullet, int maxSteps = 1000) {
        // The handle turns false once its object is destroyed, which ends the loop. The limit
        // stops a bullet that does not die from hanging the test.
        for (int i = 0; i < maxSteps && bullet; ++i)
            FixedFrames(1);
    }
};

// The parameter is the length of the fixed step in seconds.
class AimedShot : public BulletTest, public testing::WithParamInterface<float> {};

TEST_P(AimedShot, LandsOnItsTargetWithinTheTargetsColliderWhateverTheFixedStep) {
    world.SetFixedDeltaTime(GetParam());
    const BulletSettings& grenade =
        AddBulletKind("Grenade", R"("PhysicsData": {"StartSpeed": 12, "Gravity": 9.81})");
    const Vector3 start(0, 1, 0), aimPoint(8, 0.5f, 3);
    // The two radii add up to a contact zone 0.8 across. At the longest step, 0.05 s, a bullet
    // arriving at about 12.4 units per second moves 0.62, so it cannot jump over the zone between
    // two steps.
    const float targetRadius = 0.3f, bulletRadius = 0.1f;
    TargetTrigger& target = Target("Target", aimPoint, targetRadius);

    Vector3 s0, s1;
    ASSERT_EQ(BulletPhysics::CalculateDirectionForTarget(start, 12, aimPoint, 9.81f, s0, s1), 2);
    ASSERT_TRUE(
        assets.AddSettings("Lobber", R"({"type": "GunSettings", "fields": {"Data": {"Cooldown": 0}}})"));
    Engine::GameObject& gunObject = world.CreateGameObject("Gun");
    // Inactive while its pivot, bullet and settings are set, so the gun becomes active with all of
    // them in place.
    gunObject.SetActive(false);
    Gun& gun = gunObject.AddComponent<Gun>();
    gun.FirePivot = &gunObject.GetTransform();
    gun.CurrentBullet = &grenade;
    gun.Settings = assets.Settings<GunSettings>("Lobber");
    gunObject.SetActive(true);
    // Aiming is the caller's: turn the gun to the flatter solution, then fire.
    gunObject.GetTransform().SetPosition(start);
    // Only the direction of s0 is used. The speed comes from the bullet kind, so its StartSpeed
    // and Gravity must equal the 12 and 9.81 given to the aiming call, or the solution would not
    // fit the flight.
    gunObject.GetTransform().SetForward(s0);
    Engine::Handle<Bullet> bullet = gun.Fire();
    ASSERT_TRUE(bullet);
    bool hit = false;
    bullet->DeathCallback = [&] { hit = bullet->Hit; };

    FlyOut(bullet);
    EXPECT_FALSE(bullet) << "the bullet died and was destroyed";
    EXPECT_TRUE(hit);
    ASSERT_EQ(target.Asked, 1);
    // The contact is reported at some step inside the zone and not exactly at the aim point, so
    // the centres may be up to 0.3 + 0.1 = 0.4 apart.
    EXPECT_LE(Engine::Math::Distance(target.BulletPositions[0], aimPoint), targetRadius + bulletRadius);
    // Recomputes the place from the bullet's own MoveTime, which makes the comparison independent
    // of the step length.
    const Vector3 onPath =
        BulletPhysics::PositionAtTime(start, s0, Vector3(0, -9.81f, 0), target.BulletMoveTimes[0]);
    EXPECT_TRUE(Near(target.BulletPositions[0], onPath, 1e-4f)) << "the exact parabola, not an integration";
}

INSTANTIATE_TEST_SUITE_P(BulletTest, AimedShot, testing::Values(0.01f, 0.02f, 0.05f));

TEST_F(BulletTest, ARefusedHitLetsTheBulletFlyOnAndHitWhatIsBehind) {
    const BulletSettings& straight =
        AddBulletKind("Straight", R"("PhysicsData": {"StartSpeed": 10, "Gravity": 0})");
    TargetTrigger& refusing = Target("DetachedPart", {0, 0, 2}, 0.3f);
    refusing.Accepts = false;
    TargetTrigger& behind = Target("Behind", {0, 0, 4}, 0.3f);
    Engine::Handle<Bullet> bullet = &Launch(straight, Vector3(0), Vector3(0, 0, 1));

    bool flewOn = false;
    // Goes frame by frame so that the bullet's state is checked in each frame between the two
    // contacts, and stops as soon as the target behind has been asked.
    for (int i = 0; i < 1000 && bullet && behind.Asked == 0; ++i) {
        FixedFrames(1);
        if (refusing.Asked == 1 && behind.Asked == 0) {
            flewOn = true;
            ASSERT_TRUE(bullet);
            EXPECT_FALSE(bullet->Hit) << "a refused hit did not happen";
            EXPECT_TRUE(bullet->IsMovingByPath);
        }
    }
    EXPECT_TRUE(flewOn);
    EXPECT_EQ(refusing.Asked, 1) << "asked once, on entering";
    EXPECT_EQ(behind.Asked, 1);
    // The loop stopped in the frame of the accepted hit, so the bullet must be gone by the end of
    // that same frame.
    EXPECT_FALSE(bullet);
}

TEST_F(BulletTest, ASplashHitsEveryHitTriggerInItsRadiusAndOneWithTwoCollidersTwice) {
    const BulletSettings& splash = AddBulletKind(
        "Splash", R"("Splash": true, "SplashRadius": 3, "PhysicsData": {"StartSpeed": 10, "Gravity": 0})");
    Engine::GameObject& wall = world.CreateGameObject("Wall");
    wall.GetTransform().SetPosition({0, 0, 5});
    wall.AddComponent<Engine::BoxCollider>().Size = Vector3(4, 4, 0.5f);

    // The bullet flies along x = 0 and meets the wall's front at z = 4.75. Both side targets, 1.5
    // away in x, are too far from the path to be touched but lie within the splash radius of 3;
    // the one at z = 10 is more than 5 away.
    TargetTrigger& near = Target("Near", {1.5f, 0, 4.5f}, 0.2f);
    TargetTrigger& twice = Target("Twice", {-1.5f, 0, 4.5f}, 0.2f);
    // A second collider on the same object. The splash asks once per collider it finds, not once
    // per hit trigger.
    auto& second = twice.GetGameObject().AddComponent<Engine::BoxCollider>();
    second.Size = Vector3(0.2f);
    second.Center = Vector3(0, 0.5f, 0);
    TargetTrigger& far = Target("Far", {0, 0, 10}, 0.2f);
    for (TargetTrigger* t : {&near, &twice, &far})
        t->Accepts = false; // the splash ignores the answer

    Engine::Handle<Bullet> bullet = &Launch(splash, Vector3(0), Vector3(0, 0, 1));
    bool hit = false;
    bullet->DeathCallback = [&] { hit = bullet->Hit; };
    FlyOut(bullet);
    EXPECT_TRUE(hit) << "a splash explodes on whatever it touches, hit trigger or not";
    EXPECT_EQ(near.Asked, 1);
    EXPECT_EQ(twice.Asked, 2);
    EXPECT_EQ(far.Asked, 0);
}

TEST_F(BulletTest, TwoContactsInOneStepReachOnlyTheFirst) {
    const BulletSettings& straight =
        AddBulletKind("Straight", R"("PhysicsData": {"StartSpeed": 10, "Gravity": 0})");
    // Both targets share one place, so their contacts come in the same step. The first to accept
    // ends the bullet, and the other must not be asked any more.
    TargetTrigger& a = Target("A", {0, 0, 2}, 0.3f);
    TargetTrigger& b = Target("B", {0, 0, 2}, 0.3f);
    Engine::Handle<Bullet> bullet = &Launch(straight, Vector3(0), Vector3(0, 0, 1));
    FlyOut(bullet);
    // Which of the two comes first is left open, hence the sum.
    EXPECT_EQ(a.Asked + b.Asked, 1);
}

TEST_F(BulletTest, ALifeTimeThatRunsOutEndsTheBulletWithoutAHit) {
    const BulletSettings& shortLived =
        AddBulletKind("Short", R"("AutoDestoryTimer": 0.1, "PhysicsData": {"StartSpeed": 1, "Gravity": 0})");
    Bullet& launched = Launch(shortLived, Vector3(0), Vector3(1, 0, 0));
    Engine::Handle<Bullet> bullet = &launched;
    int deaths = 0, deadEvents = 0;
    // Starts as true, so the false expected at the end proves that the callback ran and read the
    // bullet.
    bool hit = true;
    launched.DeathCallback = [&] {
        ++deaths;
        hit = bullet->Hit;
    };
    launched.OnDead.AddListener(Tovarin::Core::Listener<>::Function(this, &launched, [&] { ++deadEvents; }));
    // Five steps and then two more enclose the end of the 0.1 s lifetime: the bullet has to
    // outlast the first group and be gone after the second.
    FixedFrames(5);
    EXPECT_TRUE(bullet) << "still flying at 0.08 s";
    EXPECT_TRUE(bullet->IsMovingByPath);
    FixedFrames(2);
    EXPECT_FALSE(bullet);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(deadEvents, 1);
    EXPECT_FALSE(hit);
}

TEST_F(BulletTest, TheBulletTurnsAlongItsVelocityAndTheViewSpinsInItsOwnAxes) {
    const BulletSettings& spinning = AddBulletKind(
        "Spinning", R"("RotationSpeed": [0, 0, 90], "PhysicsData": {"StartSpeed": 10, "Gravity": 10})");
    const BulletSettings& still =
        AddBulletKind("Still", R"("PhysicsData": {"StartSpeed": 10, "Gravity": 10})");
    Bullet& a = Launch(spinning, Vector3(0), Vector3(1, 0, 0));
    Bullet& b = Launch(still, Vector3(0, 5, 0), Vector3(1, 0, 0));
    FixedFrames(10);

    // Ten steps of 0.02 s give t = 0.2, so the velocity is (10, -2, 0), the position (2, -0.2, 0)
    // and the spin 90 * 0.2 = 18 degrees about z.
    const float t = a.MoveTime;
    EXPECT_NEAR(t, 0.2f, 1e-5f);
    EXPECT_TRUE(Near(a.MoveVelocity, Vector3(10, -10 * t, 0), 1e-4f));
    EXPECT_TRUE(Near(a.GetTransform().Forward(), Engine::Math::Normalize(a.MoveVelocity), 1e-5f));
    EXPECT_TRUE(Near(a.GetTransform().Position(), Vector3(10 * t, -5 * t * t, 0), 1e-4f));
    // The heading turns the bullet and the spin turns only the view below it, so the view's local
    // rotation holds the spin alone.
    EXPECT_NEAR(Engine::Math::Angle(a.View->LocalRotation(), Engine::Math::Euler(0, 0, 90 * t)), 0, 1e-2f);
    EXPECT_NEAR(Engine::Math::Angle(b.View->LocalRotation(), Engine::Math::Identity()), 0, 1e-4f)
        << "no spin: the view keeps its orientation relative to the bullet";
}

// The heading and the spin step are kept from one step to the next: a change of the flight, the
// spin or the step length shows at once, and the view turns exactly as Rotate in its own space.
TEST_F(BulletTest, HeadingAndSpinFollowAChangeOfFlightSpinOrStep) {
    const BulletSettings& kind =
        AddBulletKind("Straight", R"("PhysicsData": {"StartSpeed": 10, "Gravity": 0})");
    // A copy that the test can change in mid-flight. The Launch helper is not used because it
    // would pass the kind's own data.
    BulletData data = kind.Data;
    Bullet* bullet =
        world.Instantiate(kind.Prefab, Vector3(0), Engine::Math::LookRotation(Vector3(1, 0, 0)), spawnParent);
    ASSERT_NE(bullet, nullptr);
    bullet->Launch(&data);
    Engine::Transform& view = bullet->View.Checked();
    Quaternion expected = view.LocalRotation();
    auto step = [&](int steps) {
        for (int i = 0; i < steps; ++i) {
            FixedFrames(1);
            // Multiplying on the right turns about the view's own axes. The comparison below is
            // exact, so the bullet has to reach its rotation by the same product in each step,
            // without a tolerance for drift.
            expected = expected * Engine::Math::Euler(data.RotationSpeed * world.GetClock().FixedDeltaTime);
            ASSERT_EQ(view.LocalRotation(), expected);
            ASSERT_TRUE(
                Near(bullet->GetTransform().Forward(), Engine::Math::Normalize(bullet->MoveVelocity), 1e-5f));
        }
    };
    step(3);
    EXPECT_TRUE(Near(bullet->GetTransform().Forward(), Vector3(1, 0, 0), 1e-6f));
    // Spin begins while the bullet is already flying, so a step rotation kept from the first three
    // steps would be out of date.
    data.RotationSpeed = Vector3(0, 0, 90);
    step(3);
    data.PhysicsData.Gravity = 10;
    step(3);
    EXPECT_LT(bullet->MoveVelocity.y, 0);
    EXPECT_LT(bullet->GetTransform().Forward().y, 0) << "the nose follows the falling path";
    // Half the former step, so the view must turn by 0.9 degrees per step instead of 1.8. A spin
    // step kept for the old length would fail here.
    world.SetFixedDeltaTime(0.01f);
    step(3);
    // Back to zero after a spin: the kept step has to be dropped too, or the view would go on
    // turning.
    data.RotationSpeed = Vector3(0);
    data.PhysicsData.Gravity = 0;
    const Quaternion spun = view.LocalRotation();
    step(3);
    EXPECT_EQ(view.LocalRotation(), spun) << "no spin leaves the view as it was";
}

} // namespace
