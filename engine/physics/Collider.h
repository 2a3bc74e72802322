// The collider component as the rest of the engine sees it: contact callbacks name the other
// collider, collision callbacks carry a contact record. Shapes, bodies and queries live in the
// physics module behind this header.
#pragma once

#include "engine/math/Types.h"
#include "engine/object/Component.h"

#include <vector>

namespace Engine {

class Collider : public Behaviour {
public:
    bool IsTrigger = false;
};

struct ContactPoint {
    Vector3 Point{0.0f};
    Vector3 Normal{0.0f};
    float Separation = 0;
};

// One side's view of a collision: the other collider and where they touch.
struct Collision {
    Handle<Collider> Other;
    Vector3 RelativeVelocity{0.0f};
    std::vector<ContactPoint> Contacts;
};

} // namespace Engine
