// A capsule collider: a cylinder with half-sphere caps along one of the object's axes. `Height` is
// the whole length, caps included; a height below twice the radius leaves a sphere. The radius scales
// by the larger of the two other axes' scale factors, the height by its own axis's.
#pragma once

#include "engine/physics/Collider.h"

namespace Engine {

class CapsuleCollider : public Collider {
public:
    float Radius = 0.5f;
    float Height = 2.0f;
    // 0 X, 1 Y, 2 Z; anything else counts as Y.
    int Direction = 1;

    CapsuleCollider() {
        WatchShapeFields(&Radius, static_cast<size_t>(reinterpret_cast<const char*>(&Direction + 1) -
                                                      reinterpret_cast<const char*>(&Radius)));
    }

    bool ScaledShape(Vector3 lossyScale, ColliderShape& shape) const override;

    static void Describe(RecordBuilder<CapsuleCollider>& t);
};

} // namespace Engine
