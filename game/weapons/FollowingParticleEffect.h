// A trail: a particle effect that rides along with a target, copying its position and rotation
// late in every frame, until it is told to stop; then it clears at once and removes itself.
#pragma once

#include "engine/handle/Handle.h"
#include "engine/object/Transform.h"
#include "game/weapons/ParticleEffect.h"

namespace Tovarin::Quellbrand {

class FollowingParticleEffect : public ParticleEffect {
public:
    Engine::Handle<Engine::Transform> Target;

    // Late in each frame, after the target has moved.
    void LateUpdate() override;

    void Follow(Engine::Transform* target) { Target = target; }
    // Lets go of the target and stops the particles (children too), removing those already
    // emitted; the per-frame check then destroys the effect.
    void Stop();

    static void Describe(Engine::RecordBuilder<FollowingParticleEffect>& t) {
        t.Base<ParticleEffect>();
        t.Field("Target", &FollowingParticleEffect::Target);
        t.Operation("Stop", &FollowingParticleEffect::Stop);
    }
};

} // namespace Tovarin::Quellbrand
