#include "engine/physics/PhysicsWorldImpl.h"

#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <utility>

namespace Engine {

using namespace PhysicsDetail;

namespace {

// How far apart a pair the solver holds apart may drift and still touch, once it touches. Resting
// bodies hover around a distance of zero, a tipping or rolling one a little above it.
constexpr float HeldContactSlack = 0.002f;

} // namespace

bool PhysicsWorld::Impl::Qualifies(const ColliderEntry& a, const ColliderEntry& b, PairKind& kind) const {
    const BodyEntry* ba = BodyOf(a);
    const BodyEntry* bb = BodyOf(b);
    if (ba && ba == bb)
        return false;
    if (a.IsTrigger || b.IsTrigger) {
        kind = PairKind::Trigger;
        return ba || bb;
    }
    kind = PairKind::Collision;
    return (ba && ba->WantsDynamic) || (bb && bb->WantsDynamic);
}

void PhysicsWorld::Impl::ForgetNonSolverPoints() {
    // Manifolds keep points from earlier steps; only pairs the solver works on need them.
    // Everything else starts each step empty, so that what it reports is this step's.
    const int count = Dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i) {
        btPersistentManifold* m = Dispatcher.getManifoldByIndexInternal(i);
        if (!Dispatcher.needsResponse(m->getBody0(), m->getBody1()))
            m->clearManifold();
    }
}

bool PhysicsWorld::Impl::WasTouching(const PairState& pair) const {
    const auto it = std::lower_bound(Touching.begin(), Touching.end(), pair,
                                     [](const TouchingPair& t, const PairState& p) { return t.Pair < p; });
    return it != Touching.end() && it->Pair.SameAs(pair);
}

void PhysicsWorld::Impl::AddTouch(ColliderEntry* a, ColliderEntry* b, PairKind kind,
                                  const ContactPoint& point, bool isHeld, float path) {
    Touch t;
    t.Point = point;
    // The point's normal points out of the second collider, towards the first.
    if (a->Serial > b->Serial) {
        std::swap(a, b);
        t.Point.Normal = -t.Point.Normal;
    }
    t.Pair = PairState{a->Serial, b->Serial, kind, a->Tag.Slot, b->Tag.Slot};
    // A fast mover reports only what it crossed into: what it touched before the step is the
    // ordinary contacts' to keep or end.
    if (path < OffPath && WasTouching(t.Pair))
        return;
    t.Found = static_cast<uint32_t>(Touches.size());
    t.IsHeld = isHeld;
    t.Path = path < OffPath ? path : (a->IsSweeping || b->IsSweeping ? 1.0f : OffPath);
    Touches.push_back(t);
}

void PhysicsWorld::Impl::CollectTouches() {
    Touches.clear();
    const int count = Dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i) {
        const btPersistentManifold* m = Dispatcher.getManifoldByIndexInternal(i);
        const bool held = Dispatcher.needsResponse(m->getBody0(), m->getBody1());
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& p = m->getContactPoint(j);
            const float distance = p.getDistance();
            if (distance > (held ? HeldContactSlack : 0.0f))
                continue;
            ColliderEntry* a = EntryOf(m->getBody0(), p.m_index0);
            ColliderEntry* b = EntryOf(m->getBody1(), p.m_index1);
            PairKind kind;
            if (!a || !b || a == b || !Qualifies(*a, *b, kind))
                continue;
            // The slack keeps a touch going; only an overlap starts one.
            if (distance > 0 && !WasTouching(a->Serial < b->Serial ? PairState{a->Serial, b->Serial, kind}
                                                                   : PairState{b->Serial, a->Serial, kind}))
                continue;
            ContactPoint point;
            point.Point = FromBt((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * btScalar(0.5));
            // Bullet's normal points from the second object to the first.
            point.Normal = FromBt(p.m_normalWorldOnB);
            point.Separation = distance;
            AddTouch(a, b, kind, point, held, OffPath);
        }
    }
    SweepFastMovers();
    for (const int slot : Sweepers)
        Colliders[static_cast<size_t>(slot)]->IsSweeping = false;
    Sweepers.clear();
    std::sort(Touches.begin(), Touches.end(), [](const Touch& x, const Touch& y) {
        if (!x.Pair.SameAs(y.Pair))
            return x.Pair < y.Pair;
        return x.Found < y.Found;
    });
}

void PhysicsWorld::Impl::EndOrExtend(const TouchingPair& old) {
    // A pair the solver holds apart can lose its contact points for a step while it rests (the
    // body sinks a little and is pushed back): it gets one step of grace, with its last points,
    // before it ends.
    PairKind kind;
    const ColliderEntry* lo = Colliders[static_cast<size_t>(old.Pair.SlotLo)].get();
    const ColliderEntry* hi = Colliders[static_cast<size_t>(old.Pair.SlotHi)].get();
    if (old.IsHeld && !old.IsMissing && lo && hi && Qualifies(*lo, *hi, kind) && kind == old.Pair.Kind) {
        const size_t begin = Points.size();
        Points.insert(Points.end(), LastPoints.begin() + static_cast<std::ptrdiff_t>(old.PointsBegin),
                      LastPoints.begin() + static_cast<std::ptrdiff_t>(old.PointsEnd));
        Events.push_back(ContactEvent{World::Contact::Stay, old.Pair, Handle<Collider>(lo->Owner),
                                      Handle<Collider>(hi->Owner), begin, Points.size(), OffPath});
        Current.push_back(TouchingPair{old.Pair, true, true, begin, Points.size()});
        return;
    }
    Events.push_back(ContactEvent{World::Contact::Exit, old.Pair, Handle<Collider>(lo ? lo->Owner : nullptr),
                                  Handle<Collider>(hi ? hi->Owner : nullptr), Points.size(), Points.size(),
                                  OffPath});
}

void PhysicsWorld::Impl::Compare() {
    Current.clear();
    std::swap(Points, LastPoints);
    Points.clear();
    Events.clear();
    size_t old = 0;
    for (size_t i = 0; i < Touches.size();) {
        const PairState pair = Touches[i].Pair;
        const size_t begin = Points.size();
        bool held = false;
        float path = OffPath;
        for (; i < Touches.size() && Touches[i].Pair.SameAs(pair); ++i) {
            Points.push_back(Touches[i].Point);
            held = held || Touches[i].IsHeld;
            path = std::min(path, Touches[i].Path);
        }
        for (; old < Touching.size() && Touching[old].Pair < pair; ++old)
            EndOrExtend(Touching[old]);
        const bool wasTouching = old < Touching.size() && Touching[old].Pair.SameAs(pair);
        if (wasTouching)
            ++old;
        Events.push_back(ContactEvent{wasTouching ? World::Contact::Stay : World::Contact::Enter, pair,
                                      Handle<Collider>(Colliders[static_cast<size_t>(pair.SlotLo)]->Owner),
                                      Handle<Collider>(Colliders[static_cast<size_t>(pair.SlotHi)]->Owner),
                                      begin, Points.size(), path});
        Current.push_back(TouchingPair{pair, held, false, begin, Points.size()});
    }
    for (; old < Touching.size(); ++old)
        EndOrExtend(Touching[old]);
    std::swap(Touching, Current);
    OrderAlongPaths();
}

// Still the collider that was in the pair: alive, and not gone and back under a new serial.
bool PhysicsWorld::Impl::StillHere(const Handle<Collider>& h, uint32_t serial) const {
    const Collider* c = h.Get();
    return c && c->physicsWorld == Self && c->proxy >= 0 &&
           Colliders[static_cast<size_t>(c->proxy)]->Serial == serial;
}

Vector3 PhysicsWorld::Impl::VelocityOf(const ColliderEntry& e) const {
    const BodyEntry* b = BodyOf(e);
    if (!b)
        return Vector3(0.0f);
    return b->Rigid ? b->StepVelocity : b->Owner->velocity;
}

// The collider's object, then its rigid body's object when that is another one.
template <class F> void PhysicsWorld::Impl::ForEachReceiver(const ColliderEntry& e, F&& send) {
    GameObject& own = e.Owner->GetGameObject();
    const BodyEntry* b = BodyOf(e);
    Handle<GameObject> bodyObject(b ? &b->Owner->GetGameObject() : nullptr);
    send(own);
    if (GameObject* other = bodyObject.Get(); other && other != &own)
        send(*other);
}

void PhysicsWorld::Impl::Dispatch() {
    // Callbacks may add, remove, move or destroy anything, this world's colliders included:
    // every event checks its two colliders again before it goes out.
    std::vector<ContactEvent> events;
    events.swap(Events);
    for (const ContactEvent& ev : events) {
        for (int side = 0; side < 2; ++side) {
            if (!StillHere(ev.Lo, ev.Pair.SerialLo) || !StillHere(ev.Hi, ev.Pair.SerialHi))
                break;
            Collider& self = side == 0 ? *ev.Lo.Get() : *ev.Hi.Get();
            Collider& other = side == 0 ? *ev.Hi.Get() : *ev.Lo.Get();
            const ColliderEntry& selfEntry = *Colliders[static_cast<size_t>(self.proxy)];
            const ColliderEntry& otherEntry = *Colliders[static_cast<size_t>(other.proxy)];
            if (ev.Pair.Kind == PairKind::Trigger) {
                Handle<Collider> otherHandle(&other);
                ForEachReceiver(selfEntry, [&](GameObject& receiver) {
                    if (Collider* o = otherHandle.Get())
                        Host->SendTrigger(ev.Phase, receiver, *o);
                });
                continue;
            }
            // The record's point list is the world's, lent for the call and taken back after it.
            Collision collision;
            collision.Other = &other;
            collision.RelativeVelocity = VelocityOf(selfEntry) - VelocityOf(otherEntry);
            collision.Contacts.swap(CollisionPoints);
            collision.Contacts.clear();
            for (size_t i = ev.PointsBegin; i < ev.PointsEnd; ++i) {
                ContactPoint p = Points[i];
                if (side == 1)
                    p.Normal = -p.Normal;
                collision.Contacts.push_back(p);
            }
            ForEachReceiver(
                selfEntry, [&](GameObject& receiver) { Host->SendCollision(ev.Phase, receiver, collision); });
            collision.Contacts.swap(CollisionPoints);
        }
    }
    if (Events.empty()) {
        events.clear();
        Events.swap(events);
    }
}

void PhysicsWorld::Impl::Step(float deltaTime) {
    Sync(true, deltaTime);
    ForgetNonSolverPoints();
    if (deltaTime > 0) {
        Dynamics.stepSimulation(deltaTime, 0, deltaTime);
        WriteBack();
    } else {
        Dynamics.performDiscreteCollisionDetection();
    }
    CollectTouches();
    Compare();
    Dispatch();
}

void PhysicsWorld::FixedStep(World& world, float fixedDeltaTime) {
    if (&world == impl->Host)
        impl->Step(fixedDeltaTime);
}

void PhysicsWorld::Simulate(float deltaTime) { impl->Step(deltaTime); }

} // namespace Engine
