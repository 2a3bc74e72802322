// The visible life of a bullet: a launch flash where it starts, a trail that rides along with it,
// and an impact effect where it ends on contact (not when it times out). The effects are placed
// under the fight scene's spawn parent so that they outlive the bullet.
#pragma once

#include "core/ActorObserver.h"
#include "engine/assets/ObjectTreeAsset.h"
#include "engine/assets/Reflection.h"
#include "engine/handle/Handle.h"
#include "game/weapons/Bullet.h"
#include "game/weapons/FollowingParticleEffect.h"
#include "game/weapons/ParticleEffect.h"

namespace Tovarin::Quellbrand {

class BulletVFX : public Core::ActorObserver<Bullet> {
public:
    // Each optional; an empty one is skipped.
    Engine::TemplateRef<ParticleEffect> LaunchPrefab;
    Engine::TemplateRef<FollowingParticleEffect> TracePrefab;
    Engine::TemplateRef<ParticleEffect> DestroyPrefab;

    ParticleEffect* LaunchEffect() const { return launchEffect.Get(); }
    FollowingParticleEffect* TraceEffect() const { return traceEffect.Get(); }
    ParticleEffect* DesroyEffect() const { return desroyEffect.Get(); }

    // The current fight scene's spawn parent, or none.
    static Engine::Transform* SpawnParent();

    // The bullet was launched: the launch flash, then the trail following the bullet.
    void OnRespawn() override;
    // The bullet died, before its object goes: the trail stops, and on contact the impact shows.
    void OnDead() override;

    static void Describe(Engine::RecordBuilder<BulletVFX>& t) {
        t.Base<Core::ActorObserver<Bullet>>();
        t.Field("LaunchPrefab", &BulletVFX::LaunchPrefab);
        t.Field("TracePrefab", &BulletVFX::TracePrefab);
        t.Field("DestroyPrefab", &BulletVFX::DestroyPrefab);
    }

private:
    Engine::Handle<ParticleEffect> launchEffect;
    Engine::Handle<FollowingParticleEffect> traceEffect;
    Engine::Handle<ParticleEffect> desroyEffect;
};

} // namespace Tovarin::Quellbrand
