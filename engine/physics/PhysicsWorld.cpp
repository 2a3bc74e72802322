#include "engine/physics/PhysicsWorld.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace Engine {

namespace {

std::vector<std::pair<const World*, PhysicsWorld*>>& Registry() {
    static std::vector<std::pair<const World*, PhysicsWorld*>> registry;
    return registry;
}

} // namespace

PhysicsWorld::Impl::Impl() {
    BoxSphere.m_swapped = true;
    Dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &SphereBox);
    Dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &BoxSphere);
    Broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&Filter);
    // Every moving object is kept active and updated by Bullet; fixed ones are updated here when
    // they move, so the step does not touch them.
    Dynamics.setForceUpdateAllAabbs(false);
    // Room for the contacts of a busy fight from the start, so that a step with more touching
    // pairs than any before does not allocate in the middle of play.
    constexpr size_t ContactRoom = 64;
    for (auto* pairs : {&Touching, &Current})
        pairs->reserve(ContactRoom);
    for (auto* points : {&Points, &LastPoints, &CollisionPoints})
        points->reserve(ContactRoom);
    for (auto* events : {&Events, &PathEvents})
        events->reserve(ContactRoom);
    Touches.reserve(ContactRoom);
    Sweepers.reserve(ContactRoom);
    // Room for the stretch of colliders a sync gathers at a time: these never grow.
    ReadFrom.reserve(StretchReads);
    ReadTo.reserve(StretchReads);
    ReadPoses.reserve(StretchReads);
    Visits.reserve(StretchVisits);
}

PhysicsWorld::Impl::~Impl() {
    for (auto& e : Colliders)
        if (e) {
            Unbuild(*e);
            e->Owner->physicsWorld = nullptr;
            e->Owner->proxy = -1;
        }
    for (auto& b : Bodies)
        if (b) {
            if (b->Rigid)
                Dynamics.removeRigidBody(b->Rigid.get());
            b->Owner->physicsWorld = nullptr;
            b->Owner->proxy = -1;
        }
}

PhysicsWorld::PhysicsWorld(World& world, const PhysicsSettings* settings) : impl(std::make_unique<Impl>()) {
    impl->Self = this;
    impl->Host = &world;
    if (!settings && world.Assets())
        settings = world.Assets()->Settings<PhysicsSettings>(PhysicsSettings::AssetName);
    impl->ApplySettings(settings);
    Registry().emplace_back(&world, this);
    world.AddSystem(this);
    std::vector<Rigidbody*> bodies;
    world.FindObjectsOfType(bodies);
    for (Rigidbody* rb : bodies)
        if (rb->IsActiveAndEnabled())
            impl->Add(*rb);
    std::vector<Collider*> colliders;
    world.FindObjectsOfType(colliders);
    for (Collider* c : colliders)
        if (c->IsActiveAndEnabled())
            impl->Add(*c);
}

PhysicsWorld::~PhysicsWorld() {
    impl->Host->RemoveSystem(this);
    auto& registry = Registry();
    registry.erase(
        std::remove_if(registry.begin(), registry.end(), [this](auto& p) { return p.second == this; }),
        registry.end());
}

PhysicsWorld* PhysicsWorld::Of(const World& world) {
    for (auto& [w, physics] : Registry())
        if (w == &world)
            return physics;
    return nullptr;
}

int PhysicsWorld::ColliderCount() const { return impl->ColliderCount; }

int PhysicsWorld::RigidbodyCount() const { return impl->BodyCount; }

} // namespace Engine
