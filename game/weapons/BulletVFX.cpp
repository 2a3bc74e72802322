/*
 * Turns a bullet's launch and death into effects. The launch spawns the flash and the trail and
 * ties the trail to the bullet; the death releases the trail, then places the impact at the
 * bullet's last position and rotation.
 */
#include "game/weapons/BulletVFX.h"

#include "engine/world/World.h"
#include "game/flow/FightScene.h"
#include "game/flow/SignalBus.h"

namespace Tovarin::Quellbrand {

Engine::Transform* BulletVFX::SpawnParent() {
    FightScene* scene = SignalBus::FightScene.Value().Get();
    return scene ? scene->SpawnParent.Get() : nullptr;
}

void BulletVFX::OnRespawn() {
    ActorObserver::OnRespawn();
    Bullet* owner = Actor();
    if (!owner)
        return;
    Engine::Transform& bullet = owner->GetTransform();
    if (LaunchPrefab)
        launchEffect =
            GetWorld().Instantiate(LaunchPrefab, bullet.Position(), bullet.Rotation(), SpawnParent());
    if (TracePrefab) {
        traceEffect =
            GetWorld().Instantiate(TracePrefab, bullet.Position(), bullet.Rotation(), SpawnParent());
        if (FollowingParticleEffect* trace = traceEffect.Get())
            trace->Follow(&bullet);
    }
}

void BulletVFX::OnDead() {
    ActorObserver::OnDead();
    if (FollowingParticleEffect* trace = traceEffect.Get())
        trace->Stop();
    Bullet* bullet = Actor();
    // Hit is read at this moment, so it must be set before the death is reported; a bullet that
    // timed out leaves no impact.
    if (bullet && bullet->Hit && DestroyPrefab) {
        Engine::Transform& at = bullet->GetTransform();
        desroyEffect = GetWorld().Instantiate(DestroyPrefab, at.Position(), at.Rotation(), SpawnParent());
    }
}

} // namespace Tovarin::Quellbrand
