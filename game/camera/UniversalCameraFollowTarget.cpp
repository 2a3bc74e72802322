/*
 * Predicts from measured velocity, using the calculator named in the data or else the one beside
 * it.
 */
#include "game/camera/UniversalCameraFollowTarget.h"

#include "engine/object/Transform.h"

namespace Tovarin::Quellbrand {

void UniversalCameraFollowTarget::OnValidate() {
    // Only an empty reference is filled, so a calculator set in the data wins and a second call
    // changes nothing.
    if (!velocityCalculator)
        velocityCalculator = GetComponent<Core::RealVelocityCalculator>();
}

Engine::Vector3 UniversalCameraFollowTarget::Position() const { return GetTransform().Position(); }

Engine::Vector3 UniversalCameraFollowTarget::PredictionOffset(float duration) const {
    const Core::RealVelocityCalculator* calculator = velocityCalculator.Get();
    return calculator ? calculator->CurrentVelocity * duration : Engine::Vector3(0.0f);
}

} // namespace Tovarin::Quellbrand
