/*
 * Turns the boss's pivot a limited step per frame towards a stored target point. While following
 * the player, Update refreshes that point and the speed; otherwise both keep what
 * FollowCustomTarget stored. Either way RotateTowards does the turning.
 */
#include "game/boss/BossMovement.h"

#include "engine/math/Math.h"
#include "engine/time/Time.h"
#include "game/flow/SignalBus.h"
#include "game/player/StickmanMain.h"

namespace Tovarin::Quellbrand {

float BossMovement::DefaultRotateSpeed() const {
    BossMain* boss = Actor();
    const BossData* data = boss ? boss->Data() : nullptr;
    return data ? data->RotationSpeed : 0.0f;
}

StickmanMain* BossMovement::PlayerTarget() const { return SignalBus::Player.Value().Get(); }

void BossMovement::Update() {
    BossMain* boss = Actor();
    if (!boss || !boss->IsAlive())
        return;
    if (FollowPlayer) {
        // Without a player the previous target stays in force.
        if (StickmanMain* player = PlayerTarget())
            CurrentRotationTarget = player->GetTransform().Position();
        CurrentRotationSpeed = DefaultRotateSpeed();
    }
    RotateTowards(Engine::Time::DeltaTime());
}

void BossMovement::RotateTowards(float timeDelta) {
    Engine::Transform* pivot = RotatePivot.Get();
    if (!pivot)
        return;
    const Engine::Vector3 direction = Engine::Math::Normalize(CurrentRotationTarget - pivot->Position());
    // At 10 degrees per second, a 0.02 second frame allows 0.2 degrees, about 0.0035 radians.
    const float maxRadians = CurrentRotationSpeed * timeDelta * Engine::Math::Deg2Rad;
    const Engine::Vector3 forward =
        Engine::Math::RotateTowards(pivot->Forward(), direction, maxRadians, 0.0f);
    pivot->SetForward(forward);
}

void BossMovement::FollowCustomTarget(Engine::Vector3 target, float rotationSpeed) {
    // Cleared first, or the next Update would replace this target and speed.
    FollowPlayer = false;
    CurrentRotationTarget = target;
    CurrentRotationSpeed = rotationSpeed;
}

} // namespace Tovarin::Quellbrand
