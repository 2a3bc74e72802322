// Destroys whatever leaves the play area: its colliders become triggers, and any collider that
// enters one of them has its scene object destroyed (at the end of the frame). Nothing is tested
// about what enters; the layers decide what can reach the boundary.
#pragma once

#include "engine/assets/Reflection.h"
#include "engine/handle/Handle.h"
#include "engine/object/Component.h"
#include "engine/physics/Collider.h"

#include <vector>

namespace Tovarin::Core {

class OutOfBoundaryDestroyer : public Engine::Behaviour {
public:
    // On creation: collects the colliders of this object and its active descendants (when
    // autoFindColliders), makes them triggers and listens to their enter events for good.
    void Awake() override;

    const std::vector<Engine::Handle<Engine::Collider>>& Colliders() const { return colliders; }

    static void Describe(Engine::RecordBuilder<OutOfBoundaryDestroyer>& t) {
        t.Field("autoFindColliders", &OutOfBoundaryDestroyer::autoFindColliders);
        t.Field("colliders", &OutOfBoundaryDestroyer::colliders);
    }

private:
    void TriggerOnEnter(Engine::Collider* other);

    bool autoFindColliders = true;
    std::vector<Engine::Handle<Engine::Collider>> colliders;
};

} // namespace Tovarin::Core
