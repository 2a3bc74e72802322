/*
 * Moves a kinematic body into a trigger box and checks that its object is destroyed while a
 * distant one survives. The destroyer is added to an inactive parent and does its setup on
 * activation: it finds the wall's collider, makes it a trigger and gives it a TriggerInformer.
 * Handles watch the bodies' objects, since they turn false after destruction where a reference
 * would dangle.
 */
#include "core/utils/OutOfBoundaryDestroyer.h"

#include "core/TriggerInformer.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/support/Probe.h"

#include <gtest/gtest.h>

using Tovarin::Core::OutOfBoundaryDestroyer;

namespace {

class OutOfBoundaryDestroyerTest : public Engine::Testing::WorldFixture {
protected:
    Engine::Rigidbody& Mover(Engine::Vector3 at) {
        Engine::GameObject& go = world.CreateGameObject("Stray");
        go.GetTransform().SetPosition(at);
        go.AddComponent<Engine::SphereCollider>().Radius = 0.2f;
        auto& body = go.AddComponent<Engine::Rigidbody>();
        // Kinematic and free of gravity, so the body stays put until a test moves it.
        body.IsKinematic = true;
        body.UseGravity = false;
        return body;
    }
    // Frame time equals the fixed interval, so frames and physics steps advance together.
    void FixedSteps(int count) { Steps(count, world.GetClock().FixedDeltaTime); }

    Engine::PhysicsWorld physics{world};
};

TEST_F(OutOfBoundaryDestroyerTest, WhateverEntersTheBoundaryIsDestroyed) {
    Engine::GameObject& bounds = world.CreateGameObject("Bounds");
    // Kept inactive until the wall, its collider and the destroyer are all in place, because the
    // search for colliders happens on activation.
    bounds.SetActive(false);
    Engine::GameObject& wall = world.CreateGameObject("Wall", &bounds.GetTransform());
    wall.GetTransform().SetPosition({5, 0, 0});
    auto& box = wall.AddComponent<Engine::BoxCollider>();
    auto& destroyer = bounds.AddComponent<OutOfBoundaryDestroyer>();
    bounds.SetActive(true);
    EXPECT_TRUE(box.IsTrigger);
    EXPECT_NE(wall.GetComponent<Tovarin::Core::TriggerInformer>(), nullptr);
    EXPECT_EQ(destroyer.Colliders().size(), 1u);

    Engine::Rigidbody& leaving = Mover({3, 0, 0});
    Engine::Handle<Engine::GameObject> stray = &leaving.GetGameObject();
    Engine::Handle<Engine::GameObject> staying = &Mover({-3, 0, 0}).GetGameObject();
    FixedSteps(2);
    EXPECT_TRUE(stray);
    // With radius 0.2 the sphere now spans x from 4.6 to 5.0 and reaches the wall's position; at x
    // = 3 it ended at 3.2.
    leaving.MovePosition({4.8f, 0, 0});
    FixedSteps(2);
    EXPECT_FALSE(stray);
    EXPECT_TRUE(staying);
    EXPECT_TRUE(wall.ActiveSelf()) << "the boundary itself stays";
}

TEST_F(OutOfBoundaryDestroyerTest, WithoutAutoFindAndWithoutCollidersNothingHappens) {
    Engine::GameObject& bounds = world.CreateGameObject("Bounds");
    bounds.SetActive(false);
    auto& box = bounds.AddComponent<Engine::BoxCollider>();
    auto& destroyer = bounds.AddComponent<OutOfBoundaryDestroyer>();
    // The field is reached by name through the type's record. Access gives an untyped pointer, so
    // the cast has to match the field's real type, and the write must come before activation.
    const auto& fields = Engine::RecordOf<OutOfBoundaryDestroyer>();
    *static_cast<bool*>(fields.Find("autoFindColliders")->Access(&destroyer)) = false;
    bounds.SetActive(true);
    EXPECT_FALSE(box.IsTrigger);
    EXPECT_EQ(bounds.GetComponent<Tovarin::Core::TriggerInformer>(), nullptr);
    // Placed right on the box, so it survives because the box was never set up, not because it is
    // far away.
    Engine::Handle<Engine::GameObject> inside = &Mover({0, 0, 0}).GetGameObject();
    FixedSteps(3);
    EXPECT_TRUE(inside);
}

} // namespace
