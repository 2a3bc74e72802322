// A one-shot visual effect: a particle system that removes its own object once every particle,
// children's included, has died out and nothing emits any more. Spawned from templates (launch
// flashes, impacts) and left to clean up after itself.
#pragma once

#include "engine/assets/Reflection.h"
#include "engine/handle/Handle.h"
#include "engine/object/Component.h"
#include "engine/render/ParticleSystem.h"

namespace Tovarin::Quellbrand {

class ParticleEffect : public Engine::Behaviour {
public:
    bool AutoDestroyOnFinish = true;
    Engine::Handle<Engine::ParticleSystem> Particles;

    // Edit-time validation: takes the particle system of its own object when none is set.
    virtual void OnValidate();
    // Each frame: with AutoDestroyOnFinish, destroys its object once the system (children
    // included) holds no live particle and is not emitting.
    void Update() override;

    static void Describe(Engine::RecordBuilder<ParticleEffect>& t) {
        t.Field("AutoDestroyOnFinish", &ParticleEffect::AutoDestroyOnFinish);
        t.Field("Particles", &ParticleEffect::Particles);
    }
};

} // namespace Tovarin::Quellbrand
