// Moves one object towards another each step, either accelerating up to a speed limit or easing
// by a fraction of the remaining way, until it is within reach; then calls back once. A plain
// record its owner holds and steps (a pickup flying to the player); it does not run by itself.
#pragma once

#include "engine/assets/Reflection.h"
#include "engine/handle/Handle.h"
#include "engine/object/Transform.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Tovarin::Quellbrand {

enum class SmoothType : int { Acceleration = 0, Lerp = 1 };

} // namespace Tovarin::Quellbrand

template <> struct Engine::EnumNames<Tovarin::Quellbrand::SmoothType> {
    static std::vector<std::pair<std::string, int>> Values() { return {{"Acceleration", 0}, {"Lerp", 1}}; }
};

namespace Tovarin::Quellbrand {

class FollowSmoothMover {
public:
    SmoothType Smooth = SmoothType::Acceleration;
    float Acceleration = 50.0f; // units per second, gained per second
    float MaxSpeed = 200.0f;    // units per second
    float LerpSpeed = 10.0f;    // fraction of the remaining way per second
    float ReachDist = 0.25f;
    // Called once when the host arrives; not called when the follow is stopped or its target
    // disappears.
    std::function<void()> OnFinish;

    bool IsMoving() const { return isMoving; }
    Engine::Transform* Host() const { return host.Get(); }
    Engine::Transform* Target() const { return target.Get(); }
    float CurrentSpeed() const { return currentSpeed; }

    // Starts from rest.
    void Follow(Engine::Transform& hostObject, Engine::Transform& targetObject,
                std::function<void()> onFinish);
    // One step of timeDelta seconds. Arrival (within ReachDist) finishes without moving. While the
    // target (or the host) no longer exists a step does nothing. A mode outside SmoothType throws
    // std::out_of_range.
    void Update(float timeDelta);
    void Stop() { isMoving = false; }

    static void Describe(Engine::RecordBuilder<FollowSmoothMover>& t);

private:
    bool isMoving = false;
    Engine::Handle<Engine::Transform> host;
    Engine::Handle<Engine::Transform> target;
    float currentSpeed = 0.0f;
};

} // namespace Tovarin::Quellbrand
