#include "engine/physics/PhysicsWorld.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/log/Log.h"
#include "engine/object/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/ShapeGeometry.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace Engine {

namespace {

static_assert(sizeof(btScalar) == sizeof(float), "the engine links Bullet's float build");

// Boxes keep a margin this thin so that their corners stay square; Bullet's default of 0.04 rounds
// them visibly. Spheres and capsules are all margin anyway.
constexpr float BoxMargin = 0.001f;
constexpr float SmallestSize = 1e-4f;
constexpr float LongestRay = 100000.0f;
constexpr float SmallestMass = 1e-7f;

btVector3 ToBt(Vector3 v) { return btVector3(v.x, v.y, v.z); }
Vector3 FromBt(const btVector3& v) { return Vector3(v.x(), v.y(), v.z()); }
btQuaternion ToBt(const Quaternion& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
Quaternion FromBt(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }

std::vector<std::pair<const World*, PhysicsWorld*>>& Registry() {
    static std::vector<std::pair<const World*, PhysicsWorld*>> registry;
    return registry;
}

std::unique_ptr<btCollisionShape> MakeShape(const ColliderShape& s) {
    switch (s.Type) {
    case ColliderShape::Kind::Box: {
        const Vector3 half = glm::max(s.HalfExtents, Vector3(SmallestSize));
        auto box = std::make_unique<btBoxShape>(ToBt(half));
        box->setMargin(std::min(BoxMargin, 0.5f * std::min(half.x, std::min(half.y, half.z))));
        return box;
    }
    case ColliderShape::Kind::Sphere:
        return std::make_unique<btSphereShape>(std::max(s.Radius, SmallestSize));
    case ColliderShape::Kind::Capsule: {
        const float r = std::max(s.Radius, SmallestSize);
        const float h = 2.0f * s.HalfHeight;
        if (s.Axis == 0)
            return std::make_unique<btCapsuleShapeX>(r, h);
        if (s.Axis == 2)
            return std::make_unique<btCapsuleShapeZ>(r, h);
        return std::make_unique<btCapsuleShape>(r, h);
    }
    }
    return nullptr;
}

// Where a collider sits in Bullet.
enum class Role {
    None,   // not built: no shape, or waiting for the next sync
    Static, // no rigid body: a fixed object
    Moving, // follows its object: a kinematic body's colliders, triggers and child colliders of bodies
    Part,   // a child shape of its simulated body
};

enum class PairKind : uint8_t { Trigger, Collision };

// What the broadphase filter and the queries need of every Bullet object; its user pointer.
struct Proxy {
    bool IsBody = false;
    int Slot = -1;
    uint32_t BodySerial = 0; // the rigid body it moves with (0: none)
    bool IsTrigger = false;
    bool IsDynamic = false; // moves with a simulated body
};

struct ColliderEntry {
    Collider* Owner = nullptr;
    uint32_t Serial = 0;
    Proxy Tag;
    Role Placement = Role::None;
    bool IsDirty = true;
    int Body = -1;       // the registered body it moves with, or -1
    int ChildIndex = -1; // in the body's compound, as a part
    bool IsTrigger = false;
    int Layer = 0;
    bool HasShape = false;
    PlacedShape Placed;
    Vector3 PartOffset{0.0f};
    std::unique_ptr<btCollisionShape> Shape;
    std::unique_ptr<btCollisionObject> Object;
};

struct BodyEntry {
    Rigidbody* Owner = nullptr;
    uint32_t Serial = 0;
    Proxy Tag;
    bool IsDirty = true;
    bool WantsDynamic = false;
    std::vector<int> Parts; // collider slots by child index; -1 once that collider left
    float BuiltMass = 0;
    int BuiltLayer = 0;
    Pose Written; // the object's placement right after the last write-back
    Vector3 StepVelocity{0.0f};
    // Destroyed in reverse: the body before its compound, the compound before its children.
    std::vector<std::unique_ptr<btCollisionShape>> ChildShapes;
    std::unique_ptr<btCompoundShape> Compound;
    std::unique_ptr<btRigidBody> Rigid;
};

struct PairState {
    uint32_t SerialLo = 0, SerialHi = 0;
    PairKind Kind = PairKind::Trigger;
    int SlotLo = -1, SlotHi = -1;

    uint64_t Key() const { return (uint64_t(SerialLo) << 32) | SerialHi; }
    bool operator<(const PairState& o) const { return Key() != o.Key() ? Key() < o.Key() : Kind < o.Kind; }
    bool SameAs(const PairState& o) const { return Key() == o.Key() && Kind == o.Kind; }
};

// A contact point seen from the pair's first collider (the one that joined first).
struct Touch {
    PairState Pair;
    ContactPoint Point;
};

struct ContactEvent {
    World::Contact Phase;
    PairState Pair;
    Handle<Collider> Lo, Hi;
    size_t PointsBegin = 0, PointsEnd = 0;
};

class PairFilter : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) ||
            !(b->m_collisionFilterGroup & a->m_collisionFilterMask))
            return false;
        const auto* pa =
            static_cast<const Proxy*>(static_cast<btCollisionObject*>(a->m_clientObject)->getUserPointer());
        const auto* pb =
            static_cast<const Proxy*>(static_cast<btCollisionObject*>(b->m_clientObject)->getUserPointer());
        if (pa->BodySerial != 0 && pa->BodySerial == pb->BodySerial)
            return false;
        // Pairs that could never call back are left out of the narrow phase altogether.
        if (pa->IsTrigger || pb->IsTrigger)
            return pa->BodySerial != 0 || pb->BodySerial != 0;
        return pa->IsDynamic || pb->IsDynamic;
    }
};

} // namespace

struct PhysicsWorld::Impl {
    PhysicsWorld* Self = nullptr;
    World* Host = nullptr;
    const PhysicsSettings* Settings = nullptr;
    std::array<uint32_t, PhysicsSettings::LayerCount> Matrix{};

    PairFilter Filter;
    btDefaultCollisionConfiguration Configuration;
    btCollisionDispatcher Dispatcher{&Configuration};
    btDbvtBroadphase Broadphase;
    btSequentialImpulseConstraintSolver Solver;
    btDiscreteDynamicsWorld Dynamics{&Dispatcher, &Broadphase, &Solver, &Configuration};

    std::vector<std::unique_ptr<ColliderEntry>> Colliders; // by slot, null when free
    std::vector<int> FreeColliderSlots;
    std::vector<std::unique_ptr<BodyEntry>> Bodies;
    std::vector<int> FreeBodySlots;
    uint32_t NextColliderSerial = 0;
    uint32_t NextBodySerial = 0;
    int ColliderCount = 0;
    int BodyCount = 0;
    bool AreAttachmentsDirty = true;

    std::vector<PairState> Touching; // sorted, as the last step left it
    std::vector<Touch> Touches;      // scratch of one step
    std::vector<PairState> Current;
    std::vector<ContactPoint> Points;
    std::vector<ContactEvent> Events;

    Impl() {
        Broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&Filter);
        // Every moving object is kept active and updated by Bullet; fixed ones are updated here when
        // they move, so the step does not touch them.
        Dynamics.setForceUpdateAllAabbs(false);
    }

    ~Impl() {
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

    // Settings

    void ApplySettings(const PhysicsSettings* s) {
        Settings = s ? s : &PhysicsSettings::Defaults();
        Matrix = Settings->CollisionMatrix([](std::string_view name) {
            Log::Error("[PhysicsSettings] IgnoredCollisions names a layer that does not exist: '" +
                       std::string(name) + "'");
        });
        Dynamics.setGravity(ToBt(Settings->Gravity));
        for (auto& e : Colliders)
            if (e)
                e->IsDirty = true;
        for (auto& b : Bodies)
            if (b)
                b->IsDirty = true;
    }

    int GroupOf(int layer) const { return static_cast<int>(1u << layer); }
    int MaskOf(int layer) const { return static_cast<int>(Matrix[static_cast<size_t>(layer)]); }
    static int LayerOf(const GameObject& go) {
        return std::clamp(go.Layer(), 0, PhysicsSettings::LayerCount - 1);
    }

    // Registration

    template <class Entry>
    static int Allocate(std::vector<std::unique_ptr<Entry>>& slots, std::vector<int>& free) {
        int slot;
        if (!free.empty()) {
            slot = free.back();
            free.pop_back();
        } else {
            slot = static_cast<int>(slots.size());
            slots.emplace_back();
        }
        slots[static_cast<size_t>(slot)] = std::make_unique<Entry>();
        return slot;
    }

    void Add(Collider& c) {
        if (c.physicsWorld == Self)
            return;
        const int slot = Allocate(Colliders, FreeColliderSlots);
        ColliderEntry& e = *Colliders[static_cast<size_t>(slot)];
        e.Owner = &c;
        e.Serial = ++NextColliderSerial;
        e.Tag.Slot = slot;
        c.physicsWorld = Self;
        c.proxy = slot;
        ColliderCount++;
    }

    void Remove(Collider& c) {
        if (c.physicsWorld != Self || c.proxy < 0)
            return;
        const int slot = c.proxy;
        ColliderEntry& e = *Colliders[static_cast<size_t>(slot)];
        const uint32_t serial = e.Serial;
        Unbuild(e);
        // Leaving ends its pairs without an Exit.
        Touching.erase(std::remove_if(Touching.begin(), Touching.end(),
                                      [serial](const PairState& p) {
                                          return p.SerialLo == serial || p.SerialHi == serial;
                                      }),
                       Touching.end());
        c.physicsWorld = nullptr;
        c.proxy = -1;
        Colliders[static_cast<size_t>(slot)].reset();
        FreeColliderSlots.push_back(slot);
        ColliderCount--;
    }

    void Add(Rigidbody& rb) {
        if (rb.physicsWorld == Self)
            return;
        const int slot = Allocate(Bodies, FreeBodySlots);
        BodyEntry& b = *Bodies[static_cast<size_t>(slot)];
        b.Owner = &rb;
        b.Serial = ++NextBodySerial;
        b.Tag.IsBody = true;
        b.Tag.Slot = slot;
        b.Tag.BodySerial = b.Serial;
        b.Tag.IsDynamic = true;
        rb.physicsWorld = Self;
        rb.proxy = slot;
        BodyCount++;
        AreAttachmentsDirty = true;
    }

    void Remove(Rigidbody& rb) {
        if (rb.physicsWorld != Self || rb.proxy < 0)
            return;
        const int slot = rb.proxy;
        BodyEntry& b = *Bodies[static_cast<size_t>(slot)];
        if (b.Rigid)
            Dynamics.removeRigidBody(b.Rigid.get());
        for (auto& e : Colliders)
            if (e && e->Body == slot) {
                Unbuild(*e);
                e->Body = -1;
                e->IsDirty = true;
            }
        rb.physicsWorld = nullptr;
        rb.proxy = -1;
        Bodies[static_cast<size_t>(slot)].reset();
        FreeBodySlots.push_back(slot);
        BodyCount--;
        AreAttachmentsDirty = true;
    }

    // Building Bullet's objects

    void Unbuild(ColliderEntry& e) {
        if (e.Object) {
            Dynamics.removeCollisionObject(e.Object.get());
            e.Object.reset();
            e.Shape.reset();
        }
        if (e.Placement == Role::Part && e.Body >= 0) {
            BodyEntry& b = *Bodies[static_cast<size_t>(e.Body)];
            if (e.ChildIndex >= 0 && e.ChildIndex < static_cast<int>(b.Parts.size()))
                b.Parts[static_cast<size_t>(e.ChildIndex)] = -1;
            b.IsDirty = true;
        }
        e.Placement = Role::None;
        e.ChildIndex = -1;
    }

    static btTransform PlacementOf(const PlacedShape& p) {
        return btTransform(ToBt(p.Rotation), ToBt(p.Center));
    }

    void BuildObject(ColliderEntry& e) {
        e.Shape = MakeShape(e.Placed.Shape);
        e.Object = std::make_unique<btCollisionObject>();
        e.Object->setCollisionShape(e.Shape.get());
        e.Object->setWorldTransform(PlacementOf(e.Placed));
        e.Object->setUserPointer(&e.Tag);
        int flags = e.Object->getCollisionFlags();
        // Only what is fixed pushes back; kinematic bodies push nothing and triggers nothing at all.
        if (e.Placement == Role::Static)
            flags |= btCollisionObject::CF_STATIC_OBJECT;
        else
            flags |= btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE;
        if (e.IsTrigger)
            flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        e.Object->setCollisionFlags(flags);
        e.Object->setActivationState(e.Placement == Role::Static ? ISLAND_SLEEPING : DISABLE_DEACTIVATION);
        Dynamics.addCollisionObject(e.Object.get(), GroupOf(e.Layer), MaskOf(e.Layer));
    }

    void RebuildBody(BodyEntry& b) {
        b.IsDirty = false;
        if (b.Rigid) {
            Dynamics.removeRigidBody(b.Rigid.get());
            b.Rigid.reset();
        }
        b.Compound.reset();
        b.ChildShapes.clear();
        b.Parts.clear();
        if (!b.WantsDynamic)
            return;
        const int bodySlot = b.Tag.Slot;
        b.Compound = std::make_unique<btCompoundShape>(false);
        for (auto& e : Colliders) {
            if (!e || e->Placement != Role::Part || e->Body != bodySlot)
                continue;
            e->ChildIndex = static_cast<int>(b.Parts.size());
            b.Parts.push_back(e->Tag.Slot);
            b.ChildShapes.push_back(MakeShape(e->Placed.Shape));
            btTransform local(btQuaternion::getIdentity(), ToBt(e->PartOffset));
            b.Compound->addChildShape(local, b.ChildShapes.back().get());
        }
        Rigidbody& rb = *b.Owner;
        const Pose pose = WorldPose(rb.GetTransform());
        b.BuiltMass = std::max(rb.Mass, SmallestMass);
        b.BuiltLayer = LayerOf(rb.GetGameObject());
        btVector3 inertia(0, 0, 0);
        if (!b.Parts.empty())
            b.Compound->calculateLocalInertia(b.BuiltMass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(b.BuiltMass, nullptr, b.Compound.get(), inertia);
        info.m_startWorldTransform = btTransform(ToBt(pose.Rotation), ToBt(pose.Position));
        b.Rigid = std::make_unique<btRigidBody>(info);
        b.Rigid->setUserPointer(&b.Tag);
        b.Rigid->setActivationState(DISABLE_DEACTIVATION);
        b.Rigid->setLinearVelocity(ToBt(rb.velocity));
        b.Rigid->setAngularVelocity(ToBt(rb.angularVelocity));
        // A body without shapes still falls, but meets nothing.
        const bool meets = !b.Parts.empty();
        Dynamics.addRigidBody(b.Rigid.get(), meets ? GroupOf(b.BuiltLayer) : 0,
                              meets ? MaskOf(b.BuiltLayer) : 0);
        b.Written = pose;
    }

    // Keeping Bullet in step with the scene

    int FindBody(const Collider& c) const {
        for (const GameObject* go = &c.GetGameObject(); go; go = go->ParentObject())
            for (auto& component : go->Components())
                if (auto* rb = dynamic_cast<Rigidbody*>(component.get());
                    rb && rb->physicsWorld == Self && rb->proxy >= 0)
                    return rb->proxy;
        return -1;
    }

    void ApplyTargets() {
        for (auto& b : Bodies) {
            if (!b)
                continue;
            Rigidbody& rb = *b->Owner;
            if (rb.targetPosition)
                rb.GetTransform().SetPosition(*rb.targetPosition);
            if (rb.targetRotation)
                rb.GetTransform().SetRotation(*rb.targetRotation);
            rb.targetPosition.reset();
            rb.targetRotation.reset();
        }
    }

    void Sync(bool stepping, float deltaTime) {
        if (stepping)
            ApplyTargets();
        const bool findBodies = stepping || AreAttachmentsDirty;
        AreAttachmentsDirty = false;
        for (auto& b : Bodies)
            if (b && b->WantsDynamic != !b->Owner->IsKinematic) {
                b->WantsDynamic = !b->Owner->IsKinematic;
                b->IsDirty = true;
            }

        for (auto& slot : Colliders) {
            if (!slot)
                continue;
            ColliderEntry& e = *slot;
            Collider& c = *e.Owner;
            const int body = findBodies || e.IsDirty ? FindBody(c) : e.Body;
            const Pose pose = WorldPose(c.GetTransform());
            PlacedShape placed;
            const bool hasShape = PlaceShape(c, pose, placed);
            const BodyEntry* owner = body >= 0 ? Bodies[static_cast<size_t>(body)].get() : nullptr;
            Role role = Role::None;
            if (hasShape) {
                if (!owner)
                    role = Role::Static;
                else if (owner->WantsDynamic && !c.IsTrigger &&
                         &owner->Owner->GetGameObject() == &c.GetGameObject())
                    role = Role::Part;
                else
                    role = Role::Moving;
            }
            const int layer = LayerOf(c.GetGameObject());
            const Vector3 partOffset = pose.Scale * c.Center;
            const bool changed = e.IsDirty || role != e.Placement || body != e.Body ||
                                 c.IsTrigger != e.IsTrigger || layer != e.Layer || hasShape != e.HasShape ||
                                 (hasShape && !(placed.Shape == e.Placed.Shape)) ||
                                 (role == Role::Part && partOffset != e.PartOffset) ||
                                 (owner && owner->WantsDynamic) != e.Tag.IsDynamic;
            if (changed) {
                Unbuild(e);
                e.IsDirty = false;
                e.Body = body;
                e.IsTrigger = c.IsTrigger;
                e.Layer = layer;
                e.HasShape = hasShape;
                e.Placed = placed;
                e.PartOffset = partOffset;
                e.Placement = role;
                e.Tag.IsTrigger = c.IsTrigger;
                e.Tag.BodySerial = owner ? owner->Serial : 0;
                e.Tag.IsDynamic = owner && owner->WantsDynamic;
                if (role == Role::Part)
                    Bodies[static_cast<size_t>(body)]->IsDirty = true;
                else if (role != Role::None)
                    BuildObject(e);
                continue;
            }
            const bool moved = placed.Center != e.Placed.Center || placed.Rotation != e.Placed.Rotation;
            e.Placed = placed;
            if (!moved)
                continue;
            if (e.Object) {
                e.Object->setWorldTransform(PlacementOf(placed));
                // The step refreshes the bounds of active objects itself.
                if (!stepping || e.Placement == Role::Static)
                    Dynamics.updateSingleAabb(e.Object.get());
            }
        }

        for (auto& slot : Bodies) {
            if (!slot)
                continue;
            BodyEntry& b = *slot;
            Rigidbody& rb = *b.Owner;
            if (b.WantsDynamic && (std::max(rb.Mass, SmallestMass) != b.BuiltMass ||
                                   LayerOf(rb.GetGameObject()) != b.BuiltLayer))
                b.IsDirty = true;
            if (b.IsDirty)
                RebuildBody(b);
            if (!b.Rigid) {
                rb.pendingVelocityChange = Vector3(0.0f);
                rb.pendingAcceleration = Vector3(0.0f);
                continue;
            }
            const Pose pose = WorldPose(rb.GetTransform());
            if (!(pose == b.Written)) {
                // Moved by code since the last step: the body goes where the object is.
                b.Rigid->setWorldTransform(btTransform(ToBt(pose.Rotation), ToBt(pose.Position)));
                b.Written = pose;
                if (!stepping)
                    Dynamics.updateSingleAabb(b.Rigid.get());
            }
            if (!stepping)
                continue;
            const Vector3 velocity =
                rb.velocity + rb.pendingVelocityChange + rb.pendingAcceleration * deltaTime;
            rb.pendingVelocityChange = Vector3(0.0f);
            rb.pendingAcceleration = Vector3(0.0f);
            b.StepVelocity = velocity;
            b.Rigid->setLinearVelocity(ToBt(velocity));
            b.Rigid->setAngularVelocity(ToBt(rb.angularVelocity));
            b.Rigid->setGravity(rb.UseGravity ? ToBt(Settings->Gravity) : btVector3(0, 0, 0));
            b.Rigid->setDamping(std::clamp(rb.Drag, 0.0f, 1.0f), std::clamp(rb.AngularDrag, 0.0f, 1.0f));
        }
    }

    void WriteBack() {
        for (auto& slot : Bodies) {
            if (!slot || !slot->Rigid)
                continue;
            BodyEntry& b = *slot;
            Rigidbody& rb = *b.Owner;
            const btTransform& t = b.Rigid->getWorldTransform();
            rb.GetTransform().SetPositionAndRotation(FromBt(t.getOrigin()), FromBt(t.getRotation()));
            b.Written = WorldPose(rb.GetTransform());
            rb.velocity = FromBt(b.Rigid->getLinearVelocity());
            rb.angularVelocity = FromBt(b.Rigid->getAngularVelocity());
            // Queries before the next step look for the body where it now is.
            Dynamics.updateSingleAabb(b.Rigid.get());
        }
    }

    // Contacts

    ColliderEntry* EntryOf(const btCollisionObject* object, int childIndex) const {
        const auto* tag = static_cast<const Proxy*>(object->getUserPointer());
        if (!tag->IsBody)
            return Colliders[static_cast<size_t>(tag->Slot)].get();
        const BodyEntry& b = *Bodies[static_cast<size_t>(tag->Slot)];
        if (childIndex < 0 || childIndex >= static_cast<int>(b.Parts.size()))
            return nullptr;
        const int slot = b.Parts[static_cast<size_t>(childIndex)];
        return slot >= 0 ? Colliders[static_cast<size_t>(slot)].get() : nullptr;
    }

    const BodyEntry* BodyOf(const ColliderEntry& e) const {
        return e.Body >= 0 ? Bodies[static_cast<size_t>(e.Body)].get() : nullptr;
    }

    bool Qualifies(const ColliderEntry& a, const ColliderEntry& b, PairKind& kind) const {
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

    void ForgetNonSolverPoints() {
        // Manifolds keep points from earlier steps; only pairs the solver works on need them.
        // Everything else starts each step empty, so that what it reports is this step's.
        const int count = Dispatcher.getNumManifolds();
        for (int i = 0; i < count; ++i) {
            btPersistentManifold* m = Dispatcher.getManifoldByIndexInternal(i);
            if (!Dispatcher.needsResponse(m->getBody0(), m->getBody1()))
                m->clearManifold();
        }
    }

    void CollectTouches() {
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

    void Compare() {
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
    bool StillHere(const Handle<Collider>& h, uint32_t serial) const {
        const Collider* c = h.Get();
        return c && c->physicsWorld == Self && c->proxy >= 0 &&
               Colliders[static_cast<size_t>(c->proxy)]->Serial == serial;
    }

    Vector3 VelocityOf(const ColliderEntry& e) const {
        const BodyEntry* b = BodyOf(e);
        if (!b)
            return Vector3(0.0f);
        return b->Rigid ? b->StepVelocity : b->Owner->velocity;
    }

    // The collider's object, then its rigid body's object when that is another one.
    template <class F> void ForEachReceiver(const ColliderEntry& e, F&& send) {
        GameObject& own = e.Owner->GetGameObject();
        const BodyEntry* b = BodyOf(e);
        Handle<GameObject> bodyObject(b ? &b->Owner->GetGameObject() : nullptr);
        send(own);
        if (GameObject* other = bodyObject.Get(); other && other != &own)
            send(*other);
    }

    void Dispatch() {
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
                ForEachReceiver(selfEntry, [&](GameObject& receiver) {
                    Host->SendCollision(ev.Phase, receiver, collision);
                });
            }
        }
        if (Events.empty()) {
            events.clear();
            Events.swap(events);
        }
    }

    void Step(float deltaTime) {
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

    // Queries

    class RayCollector : public btCollisionWorld::RayResultCallback {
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

    class SphereCollector : public btBroadphaseAabbCallback {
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

    bool HitsTriggers(QueryTriggerInteraction triggers) const {
        return triggers == QueryTriggerInteraction::Collide ||
               (triggers == QueryTriggerInteraction::UseGlobal && Settings->QueriesHitTriggers);
    }
};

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

const PhysicsSettings& PhysicsWorld::Settings() const { return *impl->Settings; }

void PhysicsWorld::SetSettings(const PhysicsSettings* settings) { impl->ApplySettings(settings); }

bool PhysicsWorld::LayersCollide(int layerA, int layerB) const {
    if (layerA < 0 || layerA >= PhysicsSettings::LayerCount || layerB < 0 ||
        layerB >= PhysicsSettings::LayerCount)
        return false;
    return (impl->Matrix[static_cast<size_t>(layerA)] >> layerB) & 1u;
}

void PhysicsWorld::FixedStep(World& world, float fixedDeltaTime) {
    if (&world == impl->Host)
        impl->Step(fixedDeltaTime);
}

void PhysicsWorld::Simulate(float deltaTime) { impl->Step(deltaTime); }

void PhysicsWorld::SyncTransforms() { impl->Sync(false, 0); }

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

int PhysicsWorld::ColliderCount() const { return impl->ColliderCount; }

int PhysicsWorld::RigidbodyCount() const { return impl->BodyCount; }

void PhysicsWorld::Add(Collider& collider) { impl->Add(collider); }

void PhysicsWorld::Remove(Collider& collider) { impl->Remove(collider); }

void PhysicsWorld::Add(Rigidbody& body) { impl->Add(body); }

void PhysicsWorld::Remove(Rigidbody& body) { impl->Remove(body); }

} // namespace Engine
