#include "engine/physics/PhysicsWorldImpl.h"

#include <algorithm>

namespace Engine {

using namespace PhysicsDetail;

namespace {

constexpr float LongestRay = 100000.0f;

} // namespace

class PhysicsWorld::Impl::RayCollector : public btCollisionWorld::RayResultCallback {
public:
    RayCollector(const Impl& world, Vector3 origin, Vector3 direction, float length, RaycastHit* buffer,
                 int capacity, bool isNearest, int layerMask, bool hitsTriggers)
        : world(world), origin(origin), direction(direction), length(length), buffer(buffer),
          capacity(capacity), isNearest(isNearest), layerMask(layerMask), hitsTriggers(hitsTriggers) {}

    int Count() const { return count; }

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (count >= capacity && !isNearest)
            return false;
        if (!(proxy->m_collisionFilterGroup & layerMask))
            return false;
        const auto* tag = static_cast<const Proxy*>(
            static_cast<btCollisionObject*>(proxy->m_clientObject)->getUserPointer());
        return hitsTriggers || !tag->IsTrigger;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        const ColliderEntry* e = world.EntryOf(r.m_collisionObject, child);
        // A ray that starts inside a collider does not hit it.
        if (!e || SignedDistance(e->Placed, origin) < 0)
            return m_closestHitFraction;
        btVector3 normal = normalInWorldSpace
                               ? r.m_hitNormalLocal
                               : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        RaycastHit hit;
        hit.Collider = e->Owner;
        hit.Distance = r.m_hitFraction * length;
        hit.Point = origin + direction * hit.Distance;
        hit.Normal = Math::Normalize(FromBt(normal));
        m_collisionObject = r.m_collisionObject;
        if (isNearest) {
            buffer[0] = hit;
            count = 1;
            m_closestHitFraction = r.m_hitFraction;
        } else {
            buffer[count++] = hit;
            // A full buffer ends the search: Bullet tests nothing more once the fraction is 0.
            if (count >= capacity)
                m_closestHitFraction = 0;
        }
        return m_closestHitFraction;
    }

private:
    const Impl& world;
    Vector3 origin, direction;
    float length;
    RaycastHit* buffer;
    int capacity;
    bool isNearest;
    int layerMask;
    bool hitsTriggers;
    int count = 0;
};

class PhysicsWorld::Impl::SphereCollector : public btBroadphaseAabbCallback {
public:
    SphereCollector(const Impl& world, Vector3 center, float radius, Collider** buffer, int capacity,
                    int layerMask, bool hitsTriggers)
        : world(world), center(center), radius(radius), buffer(buffer), capacity(capacity),
          layerMask(layerMask), hitsTriggers(hitsTriggers) {}

    int Count() const { return count; }

    bool process(const btBroadphaseProxy* proxy) override {
        if (count >= capacity)
            return false;
        if (!(proxy->m_collisionFilterGroup & layerMask))
            return true;
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const auto* tag = static_cast<const Proxy*>(object->getUserPointer());
        if (!tag->IsBody) {
            Test(world.EntryOf(object, -1));
            return true;
        }
        const auto* compound = static_cast<const btCompoundShape*>(object->getCollisionShape());
        for (int i = 0; i < compound->getNumChildShapes() && count < capacity; ++i)
            Test(world.EntryOf(object, i));
        return true;
    }

private:
    void Test(const ColliderEntry* e) {
        if (!e || (e->IsTrigger && !hitsTriggers) || count >= capacity)
            return;
        if (SignedDistance(e->Placed, center) <= radius)
            buffer[count++] = e->Owner;
    }

    const Impl& world;
    Vector3 center;
    float radius;
    Collider** buffer;
    int capacity;
    int layerMask;
    bool hitsTriggers;
    int count = 0;
};

bool PhysicsWorld::Impl::HitsTriggers(QueryTriggerInteraction triggers) const {
    return triggers == QueryTriggerInteraction::Collide ||
           (triggers == QueryTriggerInteraction::UseGlobal && Settings->QueriesHitTriggers);
}

int PhysicsWorld::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, RaycastHit* buffer,
                             int capacity, int layerMask, QueryTriggerInteraction triggers) {
    const Vector3 unit = Math::Normalize(direction);
    if (!buffer || capacity <= 0 || !(maxDistance > 0) || unit == Vector3(0.0f))
        return 0;
    const float length = std::min(maxDistance, LongestRay);
    impl->Sync(false, 0);
    Impl::RayCollector collector(*impl, origin, unit, length, buffer, capacity, false, layerMask,
                                 impl->HitsTriggers(triggers));
    impl->Dynamics.rayTest(ToBt(origin), ToBt(origin + unit * length), collector);
    return collector.Count();
}

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                           int layerMask, QueryTriggerInteraction triggers) {
    const Vector3 unit = Math::Normalize(direction);
    if (!(maxDistance > 0) || unit == Vector3(0.0f))
        return false;
    const float length = std::min(maxDistance, LongestRay);
    impl->Sync(false, 0);
    RaycastHit nearest;
    Impl::RayCollector collector(*impl, origin, unit, length, &nearest, 1, true, layerMask,
                                 impl->HitsTriggers(triggers));
    impl->Dynamics.rayTest(ToBt(origin), ToBt(origin + unit * length), collector);
    if (collector.Count() == 0)
        return false;
    hit = nearest;
    return true;
}

int PhysicsWorld::OverlapSphere(Vector3 center, float radius, Collider** buffer, int capacity, int layerMask,
                                QueryTriggerInteraction triggers) {
    if (!buffer || capacity <= 0 || !(radius >= 0))
        return 0;
    impl->Sync(false, 0);
    Impl::SphereCollector collector(*impl, center, radius, buffer, capacity, layerMask,
                                    impl->HitsTriggers(triggers));
    impl->Broadphase.aabbTest(ToBt(center - Vector3(radius)), ToBt(center + Vector3(radius)), collector);
    return collector.Count();
}

} // namespace Engine
