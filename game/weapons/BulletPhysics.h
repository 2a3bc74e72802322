// The flight of a projectile in closed form: position and velocity at a time from the launch
// values, and the launch velocities that make a lobbed shot pass through a target point. Pure
// arithmetic with gravity along -Y; no scene, no physics queries.
#pragma once

#include "engine/math/Types.h"

namespace Tovarin::Quellbrand {

class BulletPhysics {
public:
    BulletPhysics() = delete;

    // In the header: every flying bullet asks both at every step.
    static Engine::Vector3 PositionAtTime(Engine::Vector3 startPos, Engine::Vector3 startVelocity,
                                          Engine::Vector3 acceleration, float time) {
        return startPos + startVelocity * time + acceleration * (time * 0.5f * time);
    }
    static Engine::Vector3 VelocityAtTime(Engine::Vector3 startVelocity, Engine::Vector3 acceleration,
                                          float time) {
        return startVelocity + acceleration * time;
    }

    // The number of launch velocities of length startSpeed whose parabola passes through target
    // (0, 1 or 2). s0 is the flatter one, s1 the steeper; both stay zero when the target is out of
    // reach, and s1 stays zero when there is one solution only. Positive gravity pulls down.
    static int CalculateDirectionForTarget(Engine::Vector3 startPos, float startSpeed, Engine::Vector3 target,
                                           float gravity, Engine::Vector3& s0, Engine::Vector3& s1);
};

} // namespace Tovarin::Quellbrand
