// The inside of PhysicsWorld, shared by the .cpp files it is split into (world sync, contacts, the
// sweeps of fast movers, queries, layers). Private to the physics module: it includes Bullet, so no
// header and nothing outside engine/physics/ may include it.
#pragma once

#include "engine/object/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerBroadphase.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/ShapeGeometry.h"

#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace Engine {

namespace PhysicsDetail {

static_assert(sizeof(btScalar) == sizeof(float), "the engine links Bullet's float build");

inline btVector3 ToBt(Vector3 v) { return btVector3(v.x, v.y, v.z); }
inline Vector3 FromBt(const btVector3& v) { return Vector3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBt(const Quaternion& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quaternion FromBt(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }

inline btTransform PlacementOf(const PlacedShape& p) { return btTransform(ToBt(p.Rotation), ToBt(p.Center)); }

// Bullet's shape for a collider's shape, sizes kept above the smallest Bullet handles well.
std::unique_ptr<btCollisionShape> MakeShape(const ColliderShape& s);

// The objects up a transform's chain, itself first, as they were when saved: while the same ones
// stand in the same order, the body found up the chain and (with no later placement stamp) the
// world placement read then still hold whatever parents changed elsewhere. Identities, not
// addresses, so that an object made where a destroyed one was is not taken for it. Chains longer
// than the room are not saved and never hold.
struct SavedChain {
    static constexpr size_t Room = 8;
    std::array<ObjectId, Room> Ids{};
    uint8_t Length = 0; // 0: nothing saved

    void Save(const Transform& t);
    bool Holds(const Transform& t) const;
};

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
    const Transform* Place = nullptr; // its object's, kept here to be read without the object
    uint32_t Serial = 0;
    Proxy Tag;
    Role Placement = Role::None;
    bool IsDirty = true;
    int Body = -1;       // the registered body it moves with, or -1
    int ChildIndex = -1; // in the body's compound, as a part
    bool IsTrigger = false;
    int Layer = 0;
    bool HasShape = false;
    bool IsSweeping = false; // a fast mover this step: its shape is swept along its move
    int ListedLayer = -1;    // the layer whose watch list holds it (Impl::Watches), at ListIndex
    int ListIndex = -1;
    // Scratch of one sync: it must be read again (else what the last sync built still holds), with
    // the body it moves with and its placement's index in Impl::ReadPoses (-1: its body's placement).
    bool IsRead = false;
    bool IsFound = false; // its body is looked for again
    int ReadBody = -1;
    int ReadPose = -1;
    Vector3 Scale{1.0f}; // its object's lossy scale at the last sync
    PlacedShape Placed;
    Vector3 PartOffset{0.0f};
    std::unique_ptr<btCollisionShape> Shape;
    std::unique_ptr<btCollisionObject> Object;
    SavedChain Chain; // as it was when its body was last looked for
};

struct BodyEntry {
    Rigidbody* Owner = nullptr;
    const Transform* Place = nullptr; // its object's
    uint32_t Serial = 0;
    Proxy Tag;
    bool IsDirty = true;
    bool WantsDynamic = false;
    // This step's kinematic move: set when the step applied a target, from where the object was.
    bool IsMovedByTarget = false;
    std::vector<int> Parts; // collider slots by child index; -1 once that collider left
    float BuiltMass = 0;
    int BuiltLayer = 0;
    Pose Written; // the object's placement right after the last write-back
    Vector3 StepVelocity{0.0f};
    Pose MovedFrom, MovedTo;
    // The object's world placement as last read, kept while nothing up its chain of transforms has
    // moved and no parent has changed since (the program-wide counts as they were then).
    Pose Placement;
    uint64_t PlacedAt = 0;
    uint64_t PlacedHierarchy = ~uint64_t(0);
    SavedChain PlacedChain; // its object's chain when that placement was read
    // Destroyed in reverse: the body before its compound, the compound before its children.
    std::vector<std::unique_ptr<btCollisionShape>> ChildShapes;
    std::unique_ptr<btCompoundShape> Compound;
    std::unique_ptr<btRigidBody> Rigid;
};

// What a collider's fields were at the last sync, to tell whether a query must sync again.
struct FieldWatch {
    static constexpr size_t Capacity = 16;
    const Collider* Owner = nullptr;
    int Slot = -1;
    bool IsTrigger = false;
    Vector3 Center{0.0f};
    size_t ShapeSize = 0; // bytes of ShapeBytes in use; the shape is compared as built otherwise
    std::array<unsigned char, Capacity> ShapeBytes{};

    void Take(const Collider& c);
    bool Holds(const Collider& c) const;
};

struct PairState {
    uint32_t SerialLo = 0, SerialHi = 0;
    PairKind Kind = PairKind::Trigger;
    int SlotLo = -1, SlotHi = -1;

    uint64_t Key() const { return (uint64_t(SerialLo) << 32) | SerialHi; }
    bool operator<(const PairState& o) const { return Key() != o.Key() ? Key() < o.Key() : Kind < o.Kind; }
    bool SameAs(const PairState& o) const { return Key() == o.Key() && Kind == o.Kind; }
};

// The path order of a contact that no fast mover met on its way: after every one that did.
constexpr float OffPath = 2.0f;

// A contact point seen from the pair's first collider (the one that joined first).
struct Touch {
    PairState Pair;
    ContactPoint Point;
    uint32_t Found = 0;   // the order it was found in, for a sort that keeps it among equals
    bool IsHeld = false;  // the solver holds the pair apart
    float Path = OffPath; // how far along a fast mover's move it was met (0 to 1)
};

// A pair as the last step left it.
struct TouchingPair {
    PairState Pair;
    bool IsHeld = false;
    bool IsMissing = false; // held, but the step found no contact point: one step of grace is used
    size_t PointsBegin = 0, PointsEnd = 0; // its points, in the step's point list
};

struct ContactEvent {
    World::Contact Phase;
    PairState Pair;
    Handle<Collider> Lo, Hi;
    size_t PointsBegin = 0, PointsEnd = 0;
    float Path = OffPath;
};

// Keeps out of the narrow phase every pair the layers separate, the colliders of one body, and pairs
// that could never call back.
class PairFilter : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
};

} // namespace PhysicsDetail

struct PhysicsWorld::Impl {
    using ColliderEntry = PhysicsDetail::ColliderEntry;
    using BodyEntry = PhysicsDetail::BodyEntry;
    using PairState = PhysicsDetail::PairState;
    using PairKind = PhysicsDetail::PairKind;
    using Touch = PhysicsDetail::Touch;
    using TouchingPair = PhysicsDetail::TouchingPair;
    using ContactEvent = PhysicsDetail::ContactEvent;

    PhysicsWorld* Self = nullptr;
    World* Host = nullptr;
    const PhysicsSettings* Settings = nullptr;
    std::array<uint32_t, PhysicsSettings::LayerCount> Matrix{};

    PhysicsDetail::PairFilter Filter;
    btDefaultCollisionConfiguration Configuration;
    btCollisionDispatcher Dispatcher{&Configuration};
    // Spheres meet boxes in closed form rather than through Bullet's general convex test.
    btSphereBoxCollisionAlgorithm::CreateFunc SphereBox, BoxSphere;
    PhysicsDetail::LayerBroadphase Broadphase;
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
    // The objects that hold a body of this world, in address order, each with the slot of its body
    // (the first of its components that is one), rebuilt with the attachments: the search for a
    // collider's body looks these up on its way up the chain.
    std::vector<std::pair<const GameObject*, int>> BodyObjects;
    // Queries sync only when something may have changed since the last sync: a collider or body
    // came or went or the settings changed (NeedsSync), something moved, was re-parented or changed
    // layer (the program-wide counts, as they were at the end of the last sync), or a collider of a
    // layer the query looks at changed its fields.
    bool NeedsSync = true;
    // Whether a body changed kind (kinematic or simulated) at the current sync; otherwise every
    // collider's kind as built still holds (a sync that sees a change rebuilds all it touches).
    bool KindsChanged = true;
    uint64_t SyncedHierarchy = 0, SyncedLayers = 0;
    // The placement count at the last sync of each layer's colliders and bodies: a query syncs only
    // the layers it looks at.
    std::array<uint64_t, PhysicsSettings::LayerCount> LayerPlacements{};
    // Every layer a body was built on (or, for one never built, layer 0), and perhaps more: a layer
    // sync of none of these has no body to look at.
    uint32_t BodyLayers = 0;
    // The layers a query left out since the last full sync. The next sync refreshes the bounds of
    // what moved on them in collider order, as the query's sync would have, so that the broadphase
    // meets them in the same order whichever syncs ran.
    uint32_t LeftLayers = 0;
    // Every collider's fields at the last sync, by the layer it was built on.
    std::array<std::vector<PhysicsDetail::FieldWatch>, PhysicsSettings::LayerCount> Watches;

    std::vector<TouchingPair> Touching; // sorted, as the last step left it
    std::vector<ContactPoint> Points;   // of the pairs in Touching, as the events of the step see them
    // Scratch of one step, kept for their capacity.
    std::vector<Touch> Touches;
    std::vector<TouchingPair> Current;
    std::vector<ContactPoint> LastPoints;
    std::vector<ContactEvent> Events;
    std::vector<ContactEvent> PathEvents;
    std::vector<size_t> PathSlots, PathOrder;
    std::vector<int> Sweepers; // collider slots of this step's fast movers
    // What a sync gathers of a stretch of colliders before it goes back to them: the world
    // placements of those it reads again, the transforms of those whose chains are still to be
    // climbed with where their placements go, and the slots of the colliders it goes back to, in
    // collider order (those it reads again and, at a step, those that may be fast movers). At
    // most this many of each:
    static constexpr size_t StretchReads = 16, StretchVisits = 64;
    std::vector<Pose> ReadPoses;
    std::vector<const Transform*> ReadFrom;
    std::vector<int> ReadTo;
    std::vector<int> Visits;
    std::vector<ContactPoint> CollisionPoints;

    Impl();
    ~Impl();

    // Layers and settings (PhysicsWorldLayers.cpp)

    void ApplySettings(const PhysicsSettings* s);
    int GroupOf(int layer) const { return static_cast<int>(1u << layer); }
    int MaskOf(int layer) const { return static_cast<int>(Matrix[static_cast<size_t>(layer)]); }
    static int LayerOf(const GameObject& go) {
        return std::clamp(go.Layer(), 0, PhysicsSettings::LayerCount - 1);
    }

    // Registration, building Bullet's objects and keeping them in step with the scene
    // (PhysicsWorldSync.cpp)

    void Add(Collider& c);
    void Remove(Collider& c);
    void Add(Rigidbody& rb);
    void Remove(Rigidbody& rb);
    void Unbuild(ColliderEntry& e);
    void BuildObject(ColliderEntry& e);
    void RebuildBody(BodyEntry& b);
    int FindBody(const Collider& c) const;
    // The world placement of the body's object, read again only when its chain has moved.
    const Pose& PoseOf(BodyEntry& b);
    // Whether the placement the body keeps still holds (after a change of parents somewhere, when
    // its chain is the one it was read on); keeping one read now.
    static bool IsPoseKept(BodyEntry& b) {
        if (b.PlacedHierarchy == Transform::HierarchyChanges())
            return b.Place->IsPlacedAsAt(b.PlacedAt);
        return IsPoseKeptAfterParentChanges(b);
    }
    static bool IsPoseKeptAfterParentChanges(BodyEntry& b);
    static void KeepPose(BodyEntry& b, const Pose& pose);
    // Moves the body to its kinematic targets, if any (at a step).
    void ApplyTarget(BodyEntry& b);
    void Sync(bool stepping, float deltaTime);
    // Brings the colliders of the given layers in step with their objects, in collider order;
    // `findBodies` looks again for the bodies they move with; `checkChains`, for those of the
    // colliders whose chain of objects is not the one their body was found on.
    void SyncColliders(bool stepping, bool findBodies, bool checkChains, uint32_t layers);
    // The colliders SyncColliders has gathered (Visits, ReadFrom), in order.
    void SyncVisits(bool stepping);
    // One collider that must be read again, moving with `body`, its object placed at `pose`.
    void SyncCollider(ColliderEntry& e, bool stepping, int body, const Pose& pose);
    void SyncBodies(bool stepping, float deltaTime, uint32_t layers);
    // The colliders and bodies of the given layers only, between steps (the others keep what they
    // had for the step or a later query).
    void SyncLayers(uint32_t layers);
    bool IsAsSynced(const ColliderEntry& e) const;
    // Before a query of the given layers: a sync of those layers when anything the query could see
    // has changed.
    void SyncForQuery(int layerMask);
    bool HaveFieldsChanged(int layerMask) const;
    // Whether any collider of the layers must be read again.
    bool HaveCollidersMoved(uint32_t layers) const;
    // The layers are as their objects now: the others were left for later.
    void NoteLayersSynced(uint32_t layers);
    void List(ColliderEntry& e);
    void Unlist(ColliderEntry& e);
    void WriteBack();

    // The step and its contacts (PhysicsWorldContacts.cpp)

    ColliderEntry* EntryOf(const btCollisionObject* object, int childIndex) const {
        const auto* tag = static_cast<const PhysicsDetail::Proxy*>(object->getUserPointer());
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
    bool Qualifies(const ColliderEntry& a, const ColliderEntry& b, PairKind& kind) const;
    void ForgetNonSolverPoints();
    bool WasTouching(const PairState& pair) const;
    void CollectTouches();
    void AddTouch(ColliderEntry* a, ColliderEntry* b, PairKind kind, const ContactPoint& point, bool isHeld,
                  float path);
    void EndOrExtend(const TouchingPair& old);
    void Compare();
    void OrderAlongPaths();
    bool StillHere(const Handle<Collider>& h, uint32_t serial) const;
    Vector3 VelocityOf(const ColliderEntry& e) const;
    template <class F> void ForEachReceiver(const ColliderEntry& e, F&& send);
    void Dispatch();
    void Step(float deltaTime);

    // Fast movers (PhysicsWorldSweeps.cpp)

    class SweepCollector;
    void NoteMover(ColliderEntry& e, const BodyEntry* owner);
    void SweepFastMovers();

    // Queries (PhysicsWorldQueries.cpp)

    class RayCollector;
    class SphereCollector;
    // The colliders behind a proxy a query's broadphase walk found, when it is on one of the
    // layers: a static or moving object's own collider, or each part of a body's compound.
    template <class F> void ForEachEntryFound(const btBroadphaseProxy* proxy, int layerMask, F&& test) const {
        if (!(proxy->m_collisionFilterGroup & layerMask))
            return;
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const auto* tag = static_cast<const PhysicsDetail::Proxy*>(object->getUserPointer());
        if (!tag->IsBody) {
            test(EntryOf(object, -1));
            return;
        }
        const auto* compound = static_cast<const btCompoundShape*>(object->getCollisionShape());
        for (int i = 0; i < compound->getNumChildShapes(); ++i)
            test(EntryOf(object, i));
    }
    bool HitsTriggers(QueryTriggerInteraction triggers) const;
    // The queries themselves, on what the last sync left.
    int CastAll(Vector3 origin, Vector3 direction, float maxDistance, RaycastHit* buffer, int capacity,
                int layerMask, bool hitsTriggers);
    int Overlap(Vector3 center, float radius, Collider** buffer, int capacity, int layerMask,
                bool hitsTriggers);
};

} // namespace Engine
