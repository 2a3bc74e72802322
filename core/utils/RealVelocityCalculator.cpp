/*
 * Derives velocity from the position change between updates.
 */
#include "core/utils/RealVelocityCalculator.h"

#include "engine/object/Transform.h"
#include "engine/time/Time.h"

namespace Tovarin::Core {

void RealVelocityCalculator::Awake() { lastPos = GetTransform().Position(); }

void RealVelocityCalculator::Update() {
    const Engine::Vector3 position = GetTransform().Position();
    const float dt = Engine::Time::DeltaTime();
    // Moving 0.5 units in 0.02 seconds gives 25 units per second.
    if (dt > 0)
        CurrentVelocity = (position - lastPos) / dt;
    lastPos = position;
}

} // namespace Tovarin::Core
