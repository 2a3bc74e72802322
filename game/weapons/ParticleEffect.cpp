/*
 * Watches its particle system each frame and destroys the object when the effect is over.
 */
#include "game/weapons/ParticleEffect.h"

#include "engine/world/World.h"

namespace Tovarin::Quellbrand {

void ParticleEffect::OnValidate() {
    if (!Particles)
        Particles = GetComponent<Engine::ParticleSystem>();
}

void ParticleEffect::Update() {
    if (!AutoDestroyOnFinish)
        return;
    Engine::ParticleSystem* particles = Particles.Get();
    if (!particles)
        return;
    // Both checks matter: an emitting system may have no live particle yet.
    if (!particles->IsAlive(true) && !particles->IsEmitting())
        GetWorld().Destroy(GetGameObject());
}

} // namespace Tovarin::Quellbrand
