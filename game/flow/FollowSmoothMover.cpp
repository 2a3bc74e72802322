/*
 * Steps a host transform towards a target. Follow stores both and resets the speed; the owner then
 * calls Update with each step's duration, which tests for arrival first and otherwise moves by the
 * chosen mode. The target's position is read anew at each step, so a moving target is chased.
 */
#include "game/flow/FollowSmoothMover.h"

#include "engine/math/Math.h"

#include <stdexcept>
#include <string>

namespace Tovarin::Quellbrand {

using Engine::Vector3;

void FollowSmoothMover::Follow(Engine::Transform& hostObject, Engine::Transform& targetObject,
                               std::function<void()> onFinish) {
    host = hostObject;
    target = targetObject;
    OnFinish = std::move(onFinish);
    currentSpeed = 0.0f;
    isMoving = true;
}

void FollowSmoothMover::Update(float timeDelta) {
    Engine::Transform* targetObject = target.Get();
    Engine::Transform* hostObject = host.Get();
    if (!isMoving || !targetObject || !hostObject)
        return;

    const Vector3 from = hostObject->Position();
    const Vector3 to = targetObject->Position();
    // Squared lengths are compared, so no root is needed: a ReachDist of 0.25 accepts up to
    // 0.0625.
    if (Engine::Math::SqrMagnitude(to - from) <= ReachDist * ReachDist) {
        // A copy: the callback may replace OnFinish (by a new Follow) while it runs.
        if (std::function<void()> finish = OnFinish)
            finish();
        isMoving = false;
        return;
    }

    Vector3 next;
    switch (Smooth) {
    case SmoothType::Lerp:
        // At LerpSpeed 10 and a step of 0.02 s the host covers a fifth of the gap, so 5 units
        // become 4, then 3.2.
        next = Engine::Math::Lerp(from, to, LerpSpeed * timeDelta);
        break;
    case SmoothType::Acceleration:
        // Speed grows before it is used: from rest, 50 * 0.02 gives 1 unit per second, and the
        // first step covers 0.02 units. MoveTowards stops at the target, so a fast step does not
        // overshoot.
        currentSpeed = Engine::Math::Clamp(currentSpeed + Acceleration * timeDelta, 0.0f, MaxSpeed);
        next = Engine::Math::MoveTowards(from, to, currentSpeed * timeDelta);
        break;
    default:
        throw std::out_of_range("[FollowSmoothMover] unknown smooth type " +
                                std::to_string(static_cast<int>(Smooth)));
    }
    hostObject->SetPosition(next);
}

void FollowSmoothMover::Describe(Engine::RecordBuilder<FollowSmoothMover>& t) {
    t.Field("Smooth", &FollowSmoothMover::Smooth)
        .Field("Acceleration", &FollowSmoothMover::Acceleration)
        .Field("MaxSpeed", &FollowSmoothMover::MaxSpeed)
        .Field("LerpSpeed", &FollowSmoothMover::LerpSpeed)
        .Field("ReachDist", &FollowSmoothMover::ReachDist);
}

} // namespace Tovarin::Quellbrand
