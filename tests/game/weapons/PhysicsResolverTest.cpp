/*
 * Checks the switch between a held part and one that falls freely. The fixture creates a kinematic
 * sphere above a floor and adds the resolver last, because on creation it picks up the body and
 * collider of its own object. PhysicsEnabled with an argument stores a flag and applies it to the
 * body, while SetPhysicsEnabled changes the body alone.
 */
#include "game/weapons/PhysicsResolver.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "tests/game/weapons/WeaponsTestWorld.h"

#include <gtest/gtest.h>

using namespace Tovarin::Quellbrand;
using namespace Tovarin::Quellbrand::Testing;

namespace {

class PhysicsResolverTest : public WeaponsTestWorld {
protected:
    PhysicsResolverTest() {
        EnablePhysics();
        Engine::GameObject& floor = world.CreateGameObject("Floor");
        floor.AddComponent<Engine::BoxCollider>().Size = {20, 1, 20};

        Engine::GameObject& go = world.CreateGameObject("WeakPart");
        go.GetTransform().SetPosition({0, 3, 0});
        collider = &go.AddComponent<Engine::SphereCollider>();
        body = &go.AddComponent<Engine::Rigidbody>();
        body->IsKinematic = true;
        body->UseGravity = false;
        resolver = &go.AddComponent<PhysicsResolver>();
    }

    Engine::Collider* collider = nullptr;
    Engine::Rigidbody* body = nullptr;
    PhysicsResolver* resolver = nullptr;
};

TEST_F(PhysicsResolverTest, CreationTakesItsOwnBodyAndColliderAndAppliesNothing) {
    EXPECT_EQ(resolver->RigBody.Get(), body);
    EXPECT_EQ(resolver->Coll.Get(), collider);
    EXPECT_FALSE(resolver->PhysicsEnabled());
    EXPECT_TRUE(body->IsKinematic);
}

TEST_F(PhysicsResolverTest, EnabledPhysicsDropsThePartOntoTheFloor) {
    resolver->PhysicsEnabled(true);
    EXPECT_TRUE(resolver->PhysicsEnabled());
    EXPECT_TRUE(body->UseGravity);
    EXPECT_FALSE(body->IsKinematic);
    FixedFrames(150);
    // The floor is 1 thick and centred at 0, which puts its top at 0.5; a sphere of radius 0.5
    // then rests with its centre at 1.
    EXPECT_NEAR(body->GetTransform().Position().y, 1.0f, 0.05f) << "resting on the floor's top at 0.5";

    resolver->SetPhysicsEnabled(false);
    EXPECT_TRUE(body->IsKinematic);
    EXPECT_FALSE(body->UseGravity);
    EXPECT_TRUE(resolver->PhysicsEnabled()) << "the plain operation does not store the flag";
}

} // namespace
