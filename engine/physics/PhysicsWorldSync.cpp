#include "engine/physics/PhysicsWorldImpl.h"

#include "engine/object/Transform.h"
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <cstring>

namespace Engine {

using namespace PhysicsDetail;

namespace {

// Boxes keep a margin this thin so that their corners stay square; Bullet's default of 0.04 rounds
// them visibly. Spheres and capsules are all margin anyway.
constexpr float BoxMargin = 0.001f;
constexpr float SmallestSize = 1e-4f;
constexpr float SmallestMass = 1e-7f;

template <class Entry> int Allocate(std::vector<std::unique_ptr<Entry>>& slots, std::vector<int>& free) {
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

} // namespace

std::unique_ptr<btCollisionShape> PhysicsDetail::MakeShape(const ColliderShape& s) {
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

void PhysicsWorld::Impl::Add(Collider& c) {
    if (c.physicsWorld == Self)
        return;
    const int slot = Allocate(Colliders, FreeColliderSlots);
    ColliderEntry& e = *Colliders[static_cast<size_t>(slot)];
    e.Owner = &c;
    e.Place = &c.GetTransform();
    e.Serial = ++NextColliderSerial;
    e.Tag.Slot = slot;
    c.physicsWorld = Self;
    c.proxy = slot;
    ColliderCount++;
    NeedsSync = true;
}

void PhysicsWorld::Impl::Remove(Collider& c) {
    if (c.physicsWorld != Self || c.proxy < 0)
        return;
    const int slot = c.proxy;
    ColliderEntry& e = *Colliders[static_cast<size_t>(slot)];
    const uint32_t serial = e.Serial;
    Unbuild(e);
    Unlist(e);
    // Leaving ends its pairs without an Exit.
    Touching.erase(std::remove_if(Touching.begin(), Touching.end(),
                                  [serial](const TouchingPair& t) {
                                      return t.Pair.SerialLo == serial || t.Pair.SerialHi == serial;
                                  }),
                   Touching.end());
    c.physicsWorld = nullptr;
    c.proxy = -1;
    Colliders[static_cast<size_t>(slot)].reset();
    FreeColliderSlots.push_back(slot);
    ColliderCount--;
    NeedsSync = true;
}

void PhysicsWorld::Impl::Add(Rigidbody& rb) {
    if (rb.physicsWorld == Self)
        return;
    const int slot = Allocate(Bodies, FreeBodySlots);
    BodyEntry& b = *Bodies[static_cast<size_t>(slot)];
    b.Owner = &rb;
    b.Place = &rb.GetTransform();
    b.Serial = ++NextBodySerial;
    b.Tag.IsBody = true;
    b.Tag.Slot = slot;
    b.Tag.BodySerial = b.Serial;
    b.Tag.IsDynamic = true;
    BodyLayers |= 1u << b.BuiltLayer;
    rb.physicsWorld = Self;
    rb.proxy = slot;
    BodyCount++;
    AreAttachmentsDirty = true;
    NeedsSync = true;
}

void PhysicsWorld::Impl::Remove(Rigidbody& rb) {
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
    NeedsSync = true;
}

void PhysicsWorld::Impl::Unbuild(ColliderEntry& e) {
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

void PhysicsWorld::Impl::BuildObject(ColliderEntry& e) {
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

void PhysicsWorld::Impl::RebuildBody(BodyEntry& b) {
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
    const Pose pose = PoseOf(b);
    b.BuiltMass = std::max(rb.Mass, SmallestMass);
    b.BuiltLayer = LayerOf(rb.GetGameObject());
    BodyLayers |= 1u << b.BuiltLayer;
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
    Dynamics.addRigidBody(b.Rigid.get(), meets ? GroupOf(b.BuiltLayer) : 0, meets ? MaskOf(b.BuiltLayer) : 0);
    b.Written = pose;
}

int PhysicsWorld::Impl::FindBody(const Collider& c) const {
    for (const GameObject* go = &c.GetGameObject(); go; go = go->ParentObject()) {
        const auto it = std::lower_bound(BodyObjects.begin(), BodyObjects.end(), go,
                                         [](const auto& entry, const GameObject* o) { return entry.first < o; });
        if (it != BodyObjects.end() && it->first == go)
            return it->second;
    }
    return -1;
}

void SavedChain::Save(const Transform& t) {
    size_t n = 0;
    for (const Transform* at = &t; at; at = at->Parent()) {
        if (n == Room) {
            Length = 0;
            return;
        }
        Ids[n++] = at->Id();
    }
    Length = static_cast<uint8_t>(n);
}

bool SavedChain::Holds(const Transform& t) const {
    size_t n = 0;
    for (const Transform* at = &t; at; at = at->Parent(), ++n)
        if (n == Length || !(at->Id() == Ids[n]))
            return false;
    return n == Length && n > 0;
}

bool PhysicsWorld::Impl::IsPoseKeptAfterParentChanges(BodyEntry& b) {
    // Parents changed somewhere: the placement holds while the chain is the one it was read on.
    if (!b.Place->IsPlacedAsAt(b.PlacedAt) || !b.PlacedChain.Holds(*b.Place))
        return false;
    b.PlacedHierarchy = Transform::HierarchyChanges();
    return true;
}

void PhysicsWorld::Impl::KeepPose(BodyEntry& b, const Pose& pose) {
    b.Placement = pose;
    b.PlacedAt = Transform::PlacementChanges();
    if (b.PlacedHierarchy != Transform::HierarchyChanges()) {
        b.PlacedHierarchy = Transform::HierarchyChanges();
        b.PlacedChain.Save(*b.Place);
    }
}

const Pose& PhysicsWorld::Impl::PoseOf(BodyEntry& b) {
    if (!IsPoseKept(b))
        KeepPose(b, WorldPose(*b.Place));
    return b.Placement;
}

void PhysicsWorld::Impl::ApplyTarget(BodyEntry& b) {
    Rigidbody& rb = *b.Owner;
    b.IsMovedByTarget = rb.targetPosition || rb.targetRotation;
    if (!b.IsMovedByTarget)
        return;
    b.MovedFrom = PoseOf(b);
    if (rb.targetPosition)
        rb.GetTransform().SetPosition(*rb.targetPosition);
    if (rb.targetRotation)
        rb.GetTransform().SetRotation(*rb.targetRotation);
    b.MovedTo = PoseOf(b);
    rb.targetPosition.reset();
    rb.targetRotation.reset();
}

void PhysicsWorld::Impl::Sync(bool stepping, float deltaTime) {
    if (stepping)
        Sweepers.clear();
    // Which body a collider moves with changes only when bodies come or go or objects change
    // parent: then, of the colliders whose chain is still the one they were found on.
    const bool findBodies = AreAttachmentsDirty;
    const bool checkChains = SyncedHierarchy != Transform::HierarchyChanges();
    if (AreAttachmentsDirty) {
        BodyObjects.clear();
        for (auto& b : Bodies)
            if (b)
                BodyObjects.emplace_back(&b->Owner->GetGameObject(), b->Tag.Slot);
        std::sort(BodyObjects.begin(), BodyObjects.end());
        // An object with more than one body: the first of its components that is one of this world's.
        for (size_t i = 0; i + 1 < BodyObjects.size();) {
            size_t end = i + 1;
            while (end < BodyObjects.size() && BodyObjects[end].first == BodyObjects[i].first)
                ++end;
            if (end - i > 1) {
                for (auto& component : BodyObjects[i].first->Components())
                    if (auto* rb = dynamic_cast<Rigidbody*>(component.get());
                        rb && rb->physicsWorld == Self && rb->proxy >= 0) {
                        BodyObjects[i].second = rb->proxy;
                        break;
                    }
                BodyObjects.erase(BodyObjects.begin() + static_cast<std::ptrdiff_t>(i + 1),
                                  BodyObjects.begin() + static_cast<std::ptrdiff_t>(end));
            }
            ++i;
        }
    }
    AreAttachmentsDirty = false;
    // One walk over the bodies for the kinematic targets (moved by a step only) and the kind of
    // body wanted: each body's data is fetched once.
    KindsChanged = false;
    for (auto& b : Bodies) {
        if (!b)
            continue;
        if (stepping)
            ApplyTarget(*b);
        if (b->WantsDynamic != !b->Owner->IsKinematic) {
            b->WantsDynamic = !b->Owner->IsKinematic;
            b->IsDirty = true;
            KindsChanged = true;
        }
    }

    SyncColliders(stepping, findBodies, checkChains, ~0u);
    SyncBodies(stepping, deltaTime, ~0u);
    NeedsSync = false;
    LeftLayers = 0;
    LayerPlacements.fill(Transform::PlacementChanges());
    SyncedHierarchy = Transform::HierarchyChanges();
    SyncedLayers = GameObject::LayerChanges();
}

void PhysicsWorld::Impl::SyncColliders(bool stepping, bool findBodies, bool checkChains, uint32_t layers) {
    // A stretch of colliders at a time: first which must be read again and with which body, and
    // where the objects of those are, their chains of transforms walked together; then each of the
    // stretch in collider order, the order in which the broadphase must meet them, while it is
    // still in the cache. Nothing moves in between.
    ReadFrom.clear();
    ReadTo.clear();
    ReadPoses.clear();
    Visits.clear();
    for (const auto& slot : Colliders) {
        if (!slot || !((layers >> slot->Layer) & 1u))
            continue;
        ColliderEntry& e = *slot;
        e.IsFound = findBodies || e.IsDirty || (checkChains && !e.Chain.Holds(*e.Place));
        e.IsRead = e.IsFound || !IsAsSynced(e);
        if (!e.IsRead) {
            // What the last sync built holds; at a step it may still be a fast mover.
            if (stepping && e.Placement == Role::Moving && e.Body >= 0)
                Visits.push_back(e.Tag.Slot);
        } else {
            Visits.push_back(e.Tag.Slot);
            const Collider& c = *e.Owner;
            if (e.IsFound) {
                e.ReadBody = FindBody(c);
                e.Chain.Save(*e.Place);
            } else {
                e.ReadBody = e.Body;
            }
            BodyEntry* owner = e.ReadBody >= 0 ? Bodies[static_cast<size_t>(e.ReadBody)].get() : nullptr;
            // A collider on its body's own object stands where the body does, which the body
            // keeps while its chain stands still.
            e.ReadPose = -1;
            if (!owner || owner->Place != e.Place || !IsPoseKept(*owner)) {
                e.ReadPose = static_cast<int>(ReadPoses.size());
                ReadPoses.emplace_back();
                // A root's placement is its own: read at once, while its transform is at hand.
                // Chains are climbed together once the stretch is gathered.
                if (!e.Place->Parent()) {
                    ReadPoses.back() = WorldPose(*e.Place);
                } else {
                    ReadFrom.push_back(e.Place);
                    ReadTo.push_back(e.ReadPose);
                }
            }
        }
        if (ReadPoses.size() >= StretchReads || Visits.size() >= StretchVisits)
            SyncVisits(stepping);
    }
    SyncVisits(stepping);
}

void PhysicsWorld::Impl::SyncVisits(bool stepping) {
    std::array<Pose, StretchReads> climbed;
    WorldPoses(ReadFrom.data(), climbed.data(), ReadFrom.size());
    for (size_t i = 0; i < ReadFrom.size(); ++i)
        ReadPoses[static_cast<size_t>(ReadTo[i])] = climbed[i];
    for (const int slot : Visits) {
        ColliderEntry& e = *Colliders[static_cast<size_t>(slot)];
        if (!e.IsRead) {
            NoteMover(e, BodyOf(e));
            continue;
        }
        BodyEntry* owner = e.ReadBody >= 0 ? Bodies[static_cast<size_t>(e.ReadBody)].get() : nullptr;
        if (e.ReadPose < 0) {
            SyncCollider(e, stepping, e.ReadBody, owner->Placement);
            continue;
        }
        const Pose& pose = ReadPoses[static_cast<size_t>(e.ReadPose)];
        // A simulated body reads its placement next (SyncBodies): it keeps the one read here.
        if (owner && owner->Rigid && owner->Place == e.Place)
            KeepPose(*owner, pose);
        SyncCollider(e, stepping, e.ReadBody, pose);
    }
    ReadFrom.clear();
    ReadTo.clear();
    ReadPoses.clear();
    Visits.clear();
}

void PhysicsWorld::Impl::SyncCollider(ColliderEntry& e, bool stepping, int body, const Pose& pose) {
    Collider& c = *e.Owner;
    const BodyEntry* owner = body >= 0 ? Bodies[static_cast<size_t>(body)].get() : nullptr;
    PlacedShape placed;
    const bool hasShape = PlaceShape(c, pose, placed);
    Role role = Role::None;
    if (hasShape) {
        if (!owner)
            role = Role::Static;
        else if (owner->WantsDynamic && !c.IsTrigger && owner->Place == e.Place)
            role = Role::Part;
        else
            role = Role::Moving;
    }
    // While no object has changed layer since the last full sync, one synced then is on the layer
    // it was built on.
    const int layer =
        !e.IsDirty && SyncedLayers == GameObject::LayerChanges() ? e.Layer : LayerOf(c.GetGameObject());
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
        e.Scale = pose.Scale;
        e.PartOffset = partOffset;
        e.Placement = role;
        List(e);
        e.Tag.IsTrigger = c.IsTrigger;
        e.Tag.BodySerial = owner ? owner->Serial : 0;
        e.Tag.IsDynamic = owner && owner->WantsDynamic;
        if (role == Role::Part)
            Bodies[static_cast<size_t>(body)]->IsDirty = true;
        else if (role != Role::None)
            BuildObject(e);
        if (stepping)
            NoteMover(e, owner);
        return;
    }
    const bool moved = placed.Center != e.Placed.Center || placed.Rotation != e.Placed.Rotation;
    e.Placed = placed;
    e.Scale = pose.Scale;
    Watches[static_cast<size_t>(e.ListedLayer)][static_cast<size_t>(e.ListIndex)].Take(c);
    if (stepping)
        NoteMover(e, owner);
    if (!moved)
        return;
    if (e.Object) {
        e.Object->setWorldTransform(PlacementOf(placed));
        // The step refreshes the bounds of active objects itself, but for those a query left out.
        if (!stepping || e.Placement == Role::Static || ((LeftLayers >> e.Layer) & 1u))
            Dynamics.updateSingleAabb(e.Object.get());
    }
}

void PhysicsWorld::Impl::SyncBodies(bool stepping, float deltaTime, uint32_t layers) {
    // A walk over every body takes the layers they are on afresh (a rebuild adds its own).
    const bool all = layers == ~0u;
    if (all)
        BodyLayers = 0;
    for (auto& slot : Bodies) {
        if (!slot)
            continue;
        BodyEntry& b = *slot;
        if (all)
            BodyLayers |= 1u << b.BuiltLayer;
        if (!((layers >> b.BuiltLayer) & 1u))
            continue;
        Rigidbody& rb = *b.Owner;
        // A simulated body is rebuilt for a new mass or layer (while no object has changed layer
        // since the last full sync, the layer it was built on still holds).
        if (b.WantsDynamic && (std::max(rb.Mass, SmallestMass) != b.BuiltMass ||
                               (SyncedLayers != GameObject::LayerChanges() &&
                                LayerOf(rb.GetGameObject()) != b.BuiltLayer)))
            b.IsDirty = true;
        if (b.IsDirty)
            RebuildBody(b);
        if (!b.Rigid) {
            rb.pendingVelocityChange = Vector3(0.0f);
            rb.pendingAcceleration = Vector3(0.0f);
            continue;
        }
        const Pose pose = PoseOf(b);
        if (!(pose == b.Written)) {
            // Moved by code since the last step: the body goes where the object is.
            b.Rigid->setWorldTransform(btTransform(ToBt(pose.Rotation), ToBt(pose.Position)));
            b.Written = pose;
            if (!stepping || ((LeftLayers >> b.BuiltLayer) & 1u))
                Dynamics.updateSingleAabb(b.Rigid.get());
        }
        if (!stepping)
            continue;
        const Vector3 velocity = rb.velocity + rb.pendingVelocityChange + rb.pendingAcceleration * deltaTime;
        rb.pendingVelocityChange = Vector3(0.0f);
        rb.pendingAcceleration = Vector3(0.0f);
        b.StepVelocity = velocity;
        b.Rigid->setLinearVelocity(ToBt(velocity));
        b.Rigid->setAngularVelocity(ToBt(rb.angularVelocity));
        b.Rigid->setGravity(rb.UseGravity ? ToBt(Settings->Gravity) : btVector3(0, 0, 0));
        b.Rigid->setDamping(std::clamp(rb.Drag, 0.0f, 1.0f), std::clamp(rb.AngularDrag, 0.0f, 1.0f));
    }
}

void PhysicsWorld::Impl::SyncLayers(uint32_t layers) {
    // In collider order, as a full sync goes, so that the bounds refreshed here reach the
    // broadphase in the same order; not at all when none of them must be read again (the walk over
    // every collider would find nothing to do).
    if (HaveCollidersMoved(layers))
        SyncColliders(false, false, false, layers);
    if (layers & BodyLayers)
        SyncBodies(false, 0, layers);
    NoteLayersSynced(layers);
}

void PhysicsWorld::Impl::NoteLayersSynced(uint32_t layers) {
    LeftLayers |= ~layers;
    const uint64_t now = Transform::PlacementChanges();
    for (int layer = 0; layer < PhysicsSettings::LayerCount; ++layer)
        if ((layers >> layer) & 1u)
            LayerPlacements[static_cast<size_t>(layer)] = now;
}

bool PhysicsWorld::Impl::IsAsSynced(const ColliderEntry& e) const {
    // Nothing up its chain of transforms moved since the last sync, and its fields, layer and body
    // are as they were: what the last sync built still holds.
    if (e.IsDirty || e.ListedLayer < 0)
        return false;
    const Collider& c = *e.Owner;
    const FieldWatch& w = Watches[static_cast<size_t>(e.ListedLayer)][static_cast<size_t>(e.ListIndex)];
    if (w.ShapeSize == 0)
        return false; // no fields named, or too many to keep: compared as built
    // While no object has changed layer since the last full sync, every collider it synced is on
    // the layer it was built on: the object need not be asked. Likewise for the kind of its body,
    // while none changed kind.
    return e.Place->IsPlacedAsAt(LayerPlacements[static_cast<size_t>(e.Layer)]) && w.Holds(c) &&
           (SyncedLayers == GameObject::LayerChanges() || LayerOf(c.GetGameObject()) == e.Layer) &&
           (!KindsChanged || (BodyOf(e) && BodyOf(e)->WantsDynamic) == e.Tag.IsDynamic);
}

void PhysicsWorld::Impl::SyncForQuery(int layerMask) {
    // Colliders or bodies came or went, or objects changed parent or layer: everything is synced,
    // as at a step.
    if (NeedsSync || AreAttachmentsDirty || SyncedHierarchy != Transform::HierarchyChanges() ||
        SyncedLayers != GameObject::LayerChanges()) {
        Sync(false, 0);
        return;
    }
    // Otherwise nothing unless something moved since the last sync of the layers the query looks
    // at or one of their colliders changed its fields.
    const auto layers = static_cast<uint32_t>(layerMask);
    const uint64_t now = Transform::PlacementChanges();
    bool moved = false;
    for (int layer = 0; layer < PhysicsSettings::LayerCount && !moved; ++layer)
        moved = ((layers >> layer) & 1u) && LayerPlacements[static_cast<size_t>(layer)] != now;
    if (!moved && !HaveFieldsChanged(layerMask))
        return;
    // A body that changed kind rebuilds colliders on any layer: everything, as at a step.
    if (std::any_of(Bodies.begin(), Bodies.end(),
                    [](const auto& b) { return b && b->WantsDynamic != !b->Owner->IsKinematic; }))
        Sync(false, 0);
    else
        SyncLayers(layers);
}

void FieldWatch::Take(const Collider& c) {
    IsTrigger = c.IsTrigger;
    Center = c.Center;
    const size_t size = c.ShapeFields() ? c.ShapeFieldsSize() : 0;
    ShapeSize = size <= Capacity ? size : 0;
    if (ShapeSize > 0)
        std::memcpy(ShapeBytes.data(), c.ShapeFields(), ShapeSize);
}

namespace {

// Bytewise equality of short stretches, without a library call for the common sizes.
bool SameBytes(const void* a, const void* b, size_t size) {
    auto word = [](const void* p, size_t at, auto& out) {
        std::memcpy(&out, static_cast<const char*>(p) + at, sizeof out);
    };
    uint64_t a8, b8;
    uint32_t a4, b4;
    switch (size) {
    case 0:
        return true;
    case 4:
        word(a, 0, a4), word(b, 0, b4);
        return a4 == b4;
    case 12:
        word(a, 0, a8), word(b, 0, b8), word(a, 8, a4), word(b, 8, b4);
        return a8 == b8 && a4 == b4;
    default:
        return std::memcmp(a, b, size) == 0;
    }
}

} // namespace

bool FieldWatch::Holds(const Collider& c) const {
    return c.IsTrigger == IsTrigger && SameBytes(&c.Center, &Center, sizeof(Center)) &&
           SameBytes(c.ShapeFields(), ShapeBytes.data(), ShapeSize);
}

bool PhysicsWorld::Impl::HaveCollidersMoved(uint32_t layers) const {
    // Every collider of these layers is on its layer's watch list (each has been synced since it
    // came), and the order does not matter while none must be read again.
    for (int layer = 0; layer < PhysicsSettings::LayerCount; ++layer) {
        if (!((layers >> layer) & 1u))
            continue;
        for (const FieldWatch& w : Watches[static_cast<size_t>(layer)])
            if (!IsAsSynced(*Colliders[static_cast<size_t>(w.Slot)]))
                return true;
    }
    return false;
}

bool PhysicsWorld::Impl::HaveFieldsChanged(int layerMask) const {
    // Nothing moved and no layer changed: what a query of these layers sees can differ from the
    // last sync only through the fields of the colliders on them.
    for (int layer = 0; layer < PhysicsSettings::LayerCount; ++layer) {
        if (!((static_cast<uint32_t>(layerMask) >> layer) & 1u))
            continue;
        for (const FieldWatch& w : Watches[static_cast<size_t>(layer)]) {
            const Collider& c = *w.Owner;
            if (!w.Holds(c))
                return true;
            if (w.ShapeSize > 0)
                continue;
            // A collider that names no fields: its shape as it would be built now.
            const ColliderEntry& e = *Colliders[static_cast<size_t>(w.Slot)];
            ColliderShape shape;
            const bool hasShape = c.ScaledShape(e.Scale, shape);
            if (hasShape != e.HasShape || (hasShape && !(shape == e.Placed.Shape)))
                return true;
        }
    }
    return false;
}

void PhysicsWorld::Impl::List(ColliderEntry& e) {
    if (e.ListedLayer != e.Layer) {
        Unlist(e);
        auto& list = Watches[static_cast<size_t>(e.Layer)];
        e.ListedLayer = e.Layer;
        e.ListIndex = static_cast<int>(list.size());
        list.emplace_back();
        list.back().Owner = e.Owner;
        list.back().Slot = e.Tag.Slot;
    }
    Watches[static_cast<size_t>(e.ListedLayer)][static_cast<size_t>(e.ListIndex)].Take(*e.Owner);
}

void PhysicsWorld::Impl::Unlist(ColliderEntry& e) {
    if (e.ListedLayer < 0)
        return;
    auto& list = Watches[static_cast<size_t>(e.ListedLayer)];
    list[static_cast<size_t>(e.ListIndex)] = list.back();
    Colliders[static_cast<size_t>(list.back().Slot)]->ListIndex = e.ListIndex;
    list.pop_back();
    e.ListedLayer = -1;
    e.ListIndex = -1;
}

void PhysicsWorld::Impl::WriteBack() {
    for (auto& slot : Bodies) {
        if (!slot || !slot->Rigid)
            continue;
        BodyEntry& b = *slot;
        Rigidbody& rb = *b.Owner;
        const btTransform& t = b.Rigid->getWorldTransform();
        rb.GetTransform().SetPositionAndRotation(FromBt(t.getOrigin()), FromBt(t.getRotation()));
        b.Written = PoseOf(b);
        rb.velocity = FromBt(b.Rigid->getLinearVelocity());
        rb.angularVelocity = FromBt(b.Rigid->getAngularVelocity());
        // Queries before the next step look for the body where it now is.
        Dynamics.updateSingleAabb(b.Rigid.get());
    }
}

void PhysicsWorld::SyncTransforms() { impl->Sync(false, 0); }

void PhysicsWorld::Add(Collider& collider) { impl->Add(collider); }

void PhysicsWorld::Remove(Collider& collider) { impl->Remove(collider); }

void PhysicsWorld::Add(Rigidbody& body) { impl->Add(body); }

void PhysicsWorld::Remove(Rigidbody& body) { impl->Remove(body); }

} // namespace Engine
