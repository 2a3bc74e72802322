/*
 * Holds the layer rules of the physics world: the filter that decides which broadphase pairs go on
 * to the narrow phase, and the settings behind it. Applying settings rebuilds the layer matrix and
 * marks all that is registered dirty for the next sync to take up.
 */
#include "engine/physics/PhysicsWorldImpl.h"

#include "engine/log/Log.h"

#include <string>

namespace Engine {

using namespace PhysicsDetail;

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
    if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) ||
        !(b->m_collisionFilterGroup & a->m_collisionFilterMask))
        return false;
    const auto* pa =
        static_cast<const Proxy*>(static_cast<btCollisionObject*>(a->m_clientObject)->getUserPointer());
    const auto* pb =
        static_cast<const Proxy*>(static_cast<btCollisionObject*>(b->m_clientObject)->getUserPointer());
    // Serial 0 means no rigid body, so two fixed colliders, both 0, are not mistaken for parts of
    // one body.
    if (pa->BodySerial != 0 && pa->BodySerial == pb->BodySerial)
        return false;
    // Pairs that could never call back are left out of the narrow phase altogether.
    if (pa->IsTrigger || pb->IsTrigger)
        return pa->BodySerial != 0 || pb->BodySerial != 0;
    // Two solid colliders need a simulated body on at least one side: kinematic against static is
    // dropped here.
    return pa->IsDynamic || pb->IsDynamic;
}

void PhysicsWorld::Impl::ApplySettings(const PhysicsSettings* s) {
    // The pointer is kept, not a copy, so the settings must outlive their use here.
    Settings = s ? s : &PhysicsSettings::Defaults();
    Matrix = Settings->CollisionMatrix([](std::string_view name) {
        Log::Error("[PhysicsSettings] IgnoredCollisions names a layer that does not exist: '" +
                   std::string(name) + "'");
    });
    Dynamics.setGravity(ToBt(Settings->Gravity));
    NeedsSync = true;
    for (auto& e : Colliders)
        if (e)
            e->IsDirty = true;
    for (auto& b : Bodies)
        if (b)
            b->IsDirty = true;
}

const PhysicsSettings& PhysicsWorld::Settings() const { return *impl->Settings; }

void PhysicsWorld::SetSettings(const PhysicsSettings* settings) { impl->ApplySettings(settings); }

bool PhysicsWorld::LayersCollide(int layerA, int layerB) const {
    if (layerA < 0 || layerA >= PhysicsSettings::LayerCount || layerB < 0 ||
        layerB >= PhysicsSettings::LayerCount)
        return false;
    return (impl->Matrix[static_cast<size_t>(layerA)] >> layerB) & 1u;
}

} // namespace Engine
