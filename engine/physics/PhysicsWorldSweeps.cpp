#include "engine/physics/PhysicsWorldImpl.h"

#include "engine/math/Math.h"

#include <algorithm>

namespace Engine {

using namespace PhysicsDetail;

namespace {

// Half the shape's thinnest size. A move shorter than that cannot carry the shape over anything
// without overlapping it at the end, so only longer moves are swept.
float HalfThickness(const ColliderShape& s) {
    switch (s.Type) {
    case ColliderShape::Kind::Box:
        return std::min(s.HalfExtents.x, std::min(s.HalfExtents.y, s.HalfExtents.z));
    case ColliderShape::Kind::Sphere:
    case ColliderShape::Kind::Capsule:
        return s.Radius;
    }
    return 0;
}

// Where the collider was before its body's move of this step: its placement now, carried back by
// that move.
PlacedShape PlacedBeforeMove(const PlacedShape& now, const BodyEntry& body) {
    const Quaternion back = body.MovedFrom.Rotation * Math::Inverse(body.MovedTo.Rotation);
    PlacedShape before = now;
    before.Center = body.MovedFrom.Position + Math::Rotate(back, now.Center - body.MovedTo.Position);
    before.Rotation = Math::Normalize(back * now.Rotation);
    return before;
}

} // namespace

// Every collider the mover's shape meets along its move, each with where along the move it was met.
class PhysicsWorld::Impl::SweepCollector : public btCollisionWorld::ConvexResultCallback {
public:
    SweepCollector(Impl& world, ColliderEntry& mover) : world(world), mover(mover) {
        m_collisionFilterGroup = world.GroupOf(mover.Layer);
        m_collisionFilterMask = world.MaskOf(mover.Layer);
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        // The layers, both ways.
        if (!ConvexResultCallback::needsCollision(proxy))
            return false;
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (object == mover.Object.get())
            return false;
        const auto* tag = static_cast<const Proxy*>(object->getUserPointer());
        return tag->BodySerial == 0 || tag->BodySerial != mover.Tag.BodySerial;
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        (void)normalInWorldSpace; // convex casts report in world space
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderEntry* other = world.EntryOf(r.m_hitCollisionObject, child);
        PairKind kind;
        if (!other || other == &mover || !world.Qualifies(mover, *other, kind))
            return m_closestHitFraction;
        // The cast's normal points out of the collider met, towards the mover.
        ContactPoint point;
        point.Point = FromBt(r.m_hitPointLocal);
        point.Normal = FromBt(r.m_hitNormalLocal);
        world.AddTouch(&mover, other, kind, point, false, r.m_hitFraction);
        // The fraction stays 1, so that everything along the move is reported, not only the nearest.
        return m_closestHitFraction;
    }

private:
    Impl& world;
    ColliderEntry& mover;
};

void PhysicsWorld::Impl::NoteMover(ColliderEntry& e, const BodyEntry* owner) {
    e.IsSweeping = false;
    if (e.Placement != Role::Moving || !e.Object || !owner || owner->WantsDynamic || !owner->IsMovedByTarget)
        return;
    const PlacedShape before = PlacedBeforeMove(e.Placed, *owner);
    if (Math::Distance(before.Center, e.Placed.Center) <= HalfThickness(e.Placed.Shape))
        return;
    e.IsSweeping = true;
    Sweepers.push_back(e.Tag.Slot);
}

void PhysicsWorld::Impl::SweepFastMovers() {
    for (const int slot : Sweepers) {
        ColliderEntry& e = *Colliders[static_cast<size_t>(slot)];
        const BodyEntry* owner = BodyOf(e);
        if (!e.IsSweeping || !e.Object || !owner || !e.Shape->isConvex())
            continue;
        const PlacedShape before = PlacedBeforeMove(e.Placed, *owner);
        SweepCollector collector(*this, e);
        // The collector takes only the layers the mover's mask names: the others are not walked.
        Broadphase.SetRayTestGroups(static_cast<uint32_t>(collector.m_collisionFilterMask));
        Dynamics.convexSweepTest(static_cast<const btConvexShape*>(e.Shape.get()), PlacementOf(before),
                                 PlacementOf(e.Placed), collector);
    }
    Broadphase.SetRayTestGroups(~0u);
}

void PhysicsWorld::Impl::OrderAlongPaths() {
    // Enters of fast movers go out in the order they were met along the moves, each in the place of
    // one of them, so that a mover hears first of what it reached first; other events keep their
    // places.
    PathSlots.clear();
    for (size_t i = 0; i < Events.size(); ++i)
        if (Events[i].Phase == World::Contact::Enter && Events[i].Path < OffPath)
            PathSlots.push_back(i);
    if (PathSlots.size() < 2)
        return;
    PathEvents.clear();
    PathOrder.clear();
    for (const size_t i : PathSlots) {
        PathOrder.push_back(PathEvents.size());
        PathEvents.push_back(Events[i]);
    }
    // Ties keep their event order (std::stable_sort would allocate a buffer).
    std::sort(PathOrder.begin(), PathOrder.end(), [this](size_t x, size_t y) {
        const float px = PathEvents[x].Path, py = PathEvents[y].Path;
        return px != py ? px < py : x < y;
    });
    for (size_t k = 0; k < PathSlots.size(); ++k)
        Events[PathSlots[k]] = PathEvents[PathOrder[k]];
}

} // namespace Engine
