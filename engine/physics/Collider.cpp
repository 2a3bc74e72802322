/*
 * Ties colliders to the physics world: enabling adds them, disabling or destroying removes them,
 * and queries find the body they move with and their bounds.
 */
#include "engine/physics/Collider.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/ShapeGeometry.h"

namespace Engine {

Rigidbody* Collider::AttachedRigidbody() const {
    for (const GameObject* go = &GetGameObject(); go; go = go->ParentObject()) {
        std::vector<Rigidbody*> bodies;
        go->GetComponents(bodies);
        // An object whose bodies are all disabled is passed over, and the search goes on to its
        // parent.
        for (Rigidbody* rb : bodies)
            if (rb->Enabled())
                return rb;
    }
    return nullptr;
}

Bounds Collider::WorldBounds() const {
    const Pose pose = WorldPose(GetTransform());
    PlacedShape placed;
    // Without a shape the bounds shrink to a point at the object's position, ignoring Center.
    if (!PlaceShape(*this, pose, placed))
        return Bounds{pose.Position, Vector3(0.0f)};
    return BoundsOf(placed);
}

void Collider::OnEnable() {
    if (PhysicsWorld* world = PhysicsWorld::Of(GetWorld()))
        world->Add(*this);
}

void Collider::OnDisable() {
    // The pointer starts null, so a collider that never joined has nothing to leave.
    if (physicsWorld)
        physicsWorld->Remove(*this);
}

void Collider::OnDestroy() {
    if (physicsWorld)
        physicsWorld->Remove(*this);
}

void Collider::Describe(RecordBuilder<Collider>& t) {
    t.Field("IsTrigger", &Collider::IsTrigger).Field("Center", &Collider::Center);
}

} // namespace Engine
