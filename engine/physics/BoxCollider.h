// A box collider: `Size` along the object's own axes, centred on `Center`, scaled by the object.
#pragma once

#include "engine/physics/Collider.h"

namespace Engine {

class BoxCollider : public Collider {
public:
    Vector3 Size{1.0f};

    BoxCollider() { WatchShapeFields(&Size, sizeof(Size)); }

    bool ScaledShape(Vector3 lossyScale, ColliderShape& shape) const override;

    static void Describe(RecordBuilder<BoxCollider>& t);
};

} // namespace Engine
