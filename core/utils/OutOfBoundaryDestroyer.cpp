/*
 * Connects the trigger informer of each boundary collider to one handler at creation, and that
 * handler destroys the object owning the collider that entered.
 */
#include "core/utils/OutOfBoundaryDestroyer.h"

#include "core/GameObjectExtensions.h"
#include "core/Listener.h"
#include "core/TriggerInformer.h"
#include "engine/world/World.h"

namespace Tovarin::Core {

void OutOfBoundaryDestroyer::Awake() {
    if (autoFindColliders) {
        std::vector<Engine::Collider*> found;
        GetGameObject().GetComponentsInChildren(found, false);
        // Replaces any list loaded from data, which therefore counts only when autoFindColliders
        // is off.
        colliders.assign(found.begin(), found.end());
    }
    for (auto& h : colliders) {
        // A listed handle can read null, and such entries are skipped.
        Engine::Collider* collider = h.Get();
        if (!collider)
            continue;
        collider->IsTrigger = true;
        auto& informer = ::Core::Extensions::GetOrAddComponent<TriggerInformer>(*collider);
        informer.OnEnter.AddListener(
            Listener<Engine::Collider*>::Bind<&OutOfBoundaryDestroyer::TriggerOnEnter>(this));
    }
}

void OutOfBoundaryDestroyer::TriggerOnEnter(Engine::Collider* other) {
    if (other)
        GetWorld().Destroy(other->GetGameObject());
}

} // namespace Tovarin::Core
