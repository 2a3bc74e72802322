/*
 * A routine started at creation waits out Delay and then destroys the object, while the stored
 * handle lets OnDestroy cancel it and IsPending query it.
 */
#include "core/utils/AutoDestroy.h"

#include "engine/world/World.h"

namespace Tovarin::Core {

void AutoDestroy::Awake() { destroyRoutine = StartRoutine(DestroyAfterDelay()); }

void AutoDestroy::OnDestroy() {
    if (destroyRoutine.IsSet())
        StopRoutine(destroyRoutine);
    destroyRoutine = {};
}

bool AutoDestroy::IsPending() const {
    return destroyRoutine.IsSet() && GetWorld().Routines().IsRunning(destroyRoutine);
}

Engine::Routine AutoDestroy::DestroyAfterDelay() {
    co_await Engine::WaitForSeconds{Delay};
    GetWorld().Destroy(GetGameObject());
}

} // namespace Tovarin::Core
