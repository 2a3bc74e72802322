// What the orbit camera follows: where the followed object is and where it is heading. The
// camera places itself relative to the scene object that carries the target, so a target sits on
// the followed object (or below it).
#pragma once

#include "engine/math/Types.h"
#include "engine/object/Component.h"

namespace Tovarin::Quellbrand {

class CameraFollowTarget : public Engine::Behaviour {
public:
    // Where the followed object is, in world space.
    virtual Engine::Vector3 Position() const = 0;
    // How far the object will move in `duration` seconds, in world space.
    virtual Engine::Vector3 PredictionOffset(float duration) const = 0;
};

} // namespace Tovarin::Quellbrand
