/*
 * Copies the target's pose each frame until the target is gone or let go.
 */
#include "game/weapons/FollowingParticleEffect.h"

namespace Tovarin::Quellbrand {

void FollowingParticleEffect::LateUpdate() {
    if (Engine::Transform* target = Target.Get())
        GetTransform().SetPositionAndRotation(target->Position(), target->Rotation());
}

void FollowingParticleEffect::Stop() {
    // With no target, a later LateUpdate leaves the effect where it stopped.
    Target = nullptr;
    if (Engine::ParticleSystem* particles = Particles.Get())
        particles->Stop(true, Engine::ParticleSystemStopBehavior::StopEmittingAndClear);
}

} // namespace Tovarin::Quellbrand
