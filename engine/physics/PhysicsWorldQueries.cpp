/*
 * Answers ray and sphere queries in two stages: the broadphase walk offers objects whose bounds
 * may be met, then a collector tests each collider's placed shape exactly. The public methods
 * first sync the layers asked about, since the exact tests read the placements the last sync left
 * in the collider entries. They then settle whether triggers count and run the walk with a
 * collector that lives for that one query. Results go straight into the caller's buffer in the
 * order the walk finds them, not sorted by distance.
 */
#include "engine/physics/PhysicsWorldImpl.h"

#include <algorithm>

namespace Engine {

using namespace PhysicsDetail;

namespace {

// Upper bound on the length of each ray, so that an infinite maxDistance still gives the
// broadphase walk a finite one.
constexpr float LongestRay = 100000.0f;

} // namespace

// Walks what the broadphase finds along the ray and meets each collider's own shape exactly, writing
// the hits into the caller's buffer as they come and stopping once it is full.
class PhysicsWorld::Impl::RayCollector : public btBroadphaseRayCallback {
public:
    // The direction must have unit length, as hit distances are measured along it. With isNearest
    // the buffer needs room for one hit only, which is replaced as closer ones turn up.
    RayCollector(const Impl& world, Vector3 origin, Vector3 direction, float length, RaycastHit* buffer,
                 int capacity, bool isNearest, int layerMask, bool hitsTriggers)
        : world(world), origin(origin), direction(direction), length(length), buffer(buffer),
          capacity(capacity), isNearest(isNearest), layerMask(layerMask), hitsTriggers(hitsTriggers) {
        // What Bullet's own ray walk sets up: the inverse direction and its signs for the box tests.
        for (int i = 0; i < 3; ++i) {
            // An axis the ray does not move along gets a huge inverse instead of a division by
            // zero.
            m_rayDirectionInverse[i] = direction[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / direction[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        m_lambda_max = length;
    }

    int Count() const { return count; }

    bool process(const btBroadphaseProxy* proxy) override {
        if (count >= capacity && !isNearest)
            return false;
        world.ForEachEntryFound(proxy, layerMask, [this](const ColliderEntry* e) { Test(e); });
        return true;
    }

private:
    void Test(const ColliderEntry* e) {
        // Room is checked again for each collider because one proxy may be a compound with many
        // parts: with 2 places left and 5 parts hit, the last 3 are dropped. The nearest search is
        // exempt, or it would end with the first hit found rather than the closest.
        if (!e || (e->IsTrigger && !hitsTriggers) || (count >= capacity && !isNearest))
            return;
        // A ray that starts inside a collider does not hit it.
        if (SignedDistance(e->Placed, origin) < 0)
            return;
        // In a nearest search the best hit so far shortens the ray: after a hit at 7 on a ray of
        // 20, the next shape is tested only up to 7. The overwrite below relies on this, as it
        // compares no distances itself.
        const float reach = isNearest && count > 0 ? buffer[0].Distance : length;
        RaycastHit hit;
        if (!RayEntry(e->Placed, origin, direction, reach, hit.Distance, hit.Normal))
            return;
        hit.Collider = e->Owner;
        hit.Point = origin + direction * hit.Distance;
        if (isNearest) {
            buffer[0] = hit;
            count = 1;
        } else {
            buffer[count++] = hit;
        }
    }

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

// Collects the colliders within a radius of a point. The walk goes by a box around the sphere, so
// it also offers what lies only in the box's corners. With radius 2, a shape whose nearest point
// is off by 1.5 on each axis is inside the box but about 2.6 away, and Test turns it down.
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
        // Test itself takes nothing more once the buffer is full.
        world.ForEachEntryFound(proxy, layerMask, [this](const ColliderEntry* e) { Test(e); });
        return true;
    }

private:
    void Test(const ColliderEntry* e) {
        if (!e || (e->IsTrigger && !hitsTriggers) || count >= capacity)
            return;
        // Touching counts as overlap, and a centre inside the shape gives a negative distance, so
        // radius 0 still finds the colliders around a point.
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

// An explicit choice in the query wins; the world's setting is read only for UseGlobal.
bool PhysicsWorld::Impl::HitsTriggers(QueryTriggerInteraction triggers) const {
    return triggers == QueryTriggerInteraction::Collide ||
           (triggers == QueryTriggerInteraction::UseGlobal && Settings->QueriesHitTriggers);
}

// Does not sync, so callers must have done so for these layers. When the buffer fills up, the hits
// kept are the first ones found, not necessarily the nearest.
int PhysicsWorld::Impl::CastAll(Vector3 origin, Vector3 direction, float maxDistance, RaycastHit* buffer,
                                int capacity, int layerMask, bool hitsTriggers) {
    const Vector3 unit = Math::Normalize(direction);
    // Written as a negated comparison so that a NaN distance is refused along with zero and
    // negative ones.
    if (!buffer || capacity <= 0 || !(maxDistance > 0) || unit == Vector3(0.0f))
        return 0;
    const float length = std::min(maxDistance, LongestRay);
    RayCollector collector(*this, origin, unit, length, buffer, capacity, false, layerMask, hitsTriggers);
    Broadphase.RayTest(ToBt(origin), collector, static_cast<uint32_t>(layerMask));
    return collector.Count();
}

int PhysicsWorld::Impl::Overlap(Vector3 center, float radius, Collider** buffer, int capacity, int layerMask,
                                bool hitsTriggers) {
    // Zero is a valid radius here, unlike a ray's length; negative and NaN radii find nothing.
    if (!buffer || capacity <= 0 || !(radius >= 0))
        return 0;
    SphereCollector collector(*this, center, radius, buffer, capacity, layerMask, hitsTriggers);
    Broadphase.AabbTest(ToBt(center - Vector3(radius)), ToBt(center + Vector3(radius)), collector,
                        static_cast<uint32_t>(layerMask));
    return collector.Count();
}

int PhysicsWorld::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, RaycastHit* buffer,
                             int capacity, int layerMask, QueryTriggerInteraction triggers) {
    impl->SyncForQuery(layerMask);
    return impl->CastAll(origin, direction, maxDistance, buffer, capacity, layerMask,
                         impl->HitsTriggers(triggers));
}

int PhysicsWorld::RaycastAll(std::span<RaycastCommand> rays, int layerMask,
                             QueryTriggerInteraction triggers) {
    if (rays.empty())
        return 0;
    // One sync serves the whole batch, so the rays all see the same state of the scene and the
    // cost is not paid per ray.
    impl->SyncForQuery(layerMask);
    const bool hitsTriggers = impl->HitsTriggers(triggers);
    int total = 0;
    for (RaycastCommand& r : rays) {
        // Each command has its own buffer and capacity, so one that fills up takes no room from
        // the rest. Count is overwritten even for a ray that is refused, which gets 0.
        r.Count =
            impl->CastAll(r.Origin, r.Direction, r.MaxDistance, r.Hits, r.Capacity, layerMask, hitsTriggers);
        total += r.Count;
    }
    return total;
}

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                           int layerMask, QueryTriggerInteraction triggers) {
    const Vector3 unit = Math::Normalize(direction);
    // Checked before the sync, so a ray that cannot hit anything costs no sync.
    if (!(maxDistance > 0) || unit == Vector3(0.0f))
        return false;
    const float length = std::min(maxDistance, LongestRay);
    impl->SyncForQuery(layerMask);
    // The search writes to a local, so the caller's hit stays untouched when nothing is met.
    RaycastHit nearest;
    Impl::RayCollector collector(*impl, origin, unit, length, &nearest, 1, true, layerMask,
                                 impl->HitsTriggers(triggers));
    impl->Broadphase.RayTest(ToBt(origin), collector, static_cast<uint32_t>(layerMask));
    if (collector.Count() == 0)
        return false;
    hit = nearest;
    return true;
}

int PhysicsWorld::OverlapSphere(Vector3 center, float radius, Collider** buffer, int capacity, int layerMask,
                                QueryTriggerInteraction triggers) {
    impl->SyncForQuery(layerMask);
    return impl->Overlap(center, radius, buffer, capacity, layerMask, impl->HitsTriggers(triggers));
}

int PhysicsWorld::OverlapSphere(std::span<OverlapSphereCommand> spheres, int layerMask,
                                QueryTriggerInteraction triggers) {
    if (spheres.empty())
        return 0;
    impl->SyncForQuery(layerMask);
    const bool hitsTriggers = impl->HitsTriggers(triggers);
    int total = 0;
    for (OverlapSphereCommand& s : spheres) {
        // The return value adds up the commands' counts: spheres finding 3, 0 and 2 give 5. A
        // collider that two spheres overlap is counted for both.
        s.Count = impl->Overlap(s.Center, s.Radius, s.Found, s.Capacity, layerMask, hitsTriggers);
        total += s.Count;
    }
    return total;
}

} // namespace Engine
