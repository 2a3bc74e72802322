#include "engine/physics/PhysicsWorldImpl.h"

#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <utility>

namespace Engine {

using namespace PhysicsDetail;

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

void PhysicsWorld::Impl::CollectTouches() {
    Touches.clear();
    const int count = Dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i) {
        const btPersistentManifold* m = Dispatcher.getManifoldByIndexInternal(i);
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& p = m->getContactPoint(j);
            if (p.getDistance() > 0)
                continue;
            ColliderEntry* a = EntryOf(m->getBody0(), p.m_index0);
            ColliderEntry* b = EntryOf(m->getBody1(), p.m_index1);
            PairKind kind;
            if (!a || !b || a == b || !Qualifies(*a, *b, kind))
                continue;
            // Bullet's normal points from the second object to the first.
            Vector3 normal = FromBt(p.m_normalWorldOnB);
            if (a->Serial > b->Serial) {
                std::swap(a, b);
                normal = -normal;
            }
            Touch t;
            t.Pair = PairState{a->Serial, b->Serial, kind, a->Tag.Slot, b->Tag.Slot};
            t.Point.Point = FromBt((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * btScalar(0.5));
            t.Point.Normal = normal;
            t.Point.Separation = p.getDistance();
            Touches.push_back(t);
        }
    }
    std::stable_sort(Touches.begin(), Touches.end(),
                     [](const Touch& x, const Touch& y) { return x.Pair < y.Pair; });
}

void PhysicsWorld::Impl::Compare() {
    Current.clear();
    Points.clear();
    Events.clear();
    auto event = [this](World::Contact phase, const PairState& pair, size_t begin, size_t end) {
        ContactEvent e{phase,
                       pair,
                       Handle<Collider>(Colliders[static_cast<size_t>(pair.SlotLo)]->Owner),
                       Handle<Collider>(Colliders[static_cast<size_t>(pair.SlotHi)]->Owner),
                       begin,
                       end};
        Events.push_back(e);
    };
    size_t old = 0;
    for (size_t i = 0; i < Touches.size();) {
        const PairState pair = Touches[i].Pair;
        const size_t begin = Points.size();
        for (; i < Touches.size() && Touches[i].Pair.SameAs(pair); ++i)
            Points.push_back(Touches[i].Point);
        for (; old < Touching.size() && Touching[old] < pair; ++old)
            event(World::Contact::Exit, Touching[old], Points.size(), Points.size());
        const bool wasTouching = old < Touching.size() && Touching[old].SameAs(pair);
        if (wasTouching)
            ++old;
        event(wasTouching ? World::Contact::Stay : World::Contact::Enter, pair, begin, Points.size());
        Current.push_back(pair);
    }
    for (; old < Touching.size(); ++old)
        event(World::Contact::Exit, Touching[old], Points.size(), Points.size());
    std::swap(Touching, Current);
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
            Collision collision;
            collision.Other = &other;
            collision.RelativeVelocity = VelocityOf(selfEntry) - VelocityOf(otherEntry);
            collision.Contacts.reserve(ev.PointsEnd - ev.PointsBegin);
            for (size_t i = ev.PointsBegin; i < ev.PointsEnd; ++i) {
                ContactPoint p = Points[i];
                if (side == 1)
                    p.Normal = -p.Normal;
                collision.Contacts.push_back(p);
            }
            ForEachReceiver(
                selfEntry, [&](GameObject& receiver) { Host->SendCollision(ev.Phase, receiver, collision); });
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
