/*
 * Forwards a component's requests: names come from the game object and the type registry, while
 * enabling, routines and delayed calls go to the world. The owner pointer is not checked, so a
 * component must be attached before its name, world or routines are asked for.
 */
#include "engine/object/Component.h"

#include "engine/assets/Reflection.h"
#include "engine/log/Log.h"
#include "engine/world/World.h"

#include <typeindex>

namespace Engine {

const std::string& Component::Name() const { return gameObject->Name(); }

std::string Component::TypeName() const { return TypeRegistry::Global().NameOf(typeid(*this)); }

void Behaviour::SetEnabled(bool value) {
    // Setting the same value again must not repeat OnEnable or OnDisable.
    if (enabled == value)
        return;
    GetGameObject().NoteStructureChange();
    if (value)
        GetWorld().EnableBehaviour(*this);
    else
        GetWorld().DisableBehaviour(*this);
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
    if (IsDestroyed() || destroying || !GetGameObject().ActiveInHierarchy()) {
        Log::Error("Routine of [" + TypeName() + "] couldn't be started because the game object '" +
                   GetGameObject().Path() + "' is inactive!");
        return {};
    }
    return GetWorld().Routines().Start(*this, std::move(routine));
}

void Behaviour::StopRoutine(RoutineHandle routine) { GetWorld().Routines().Stop(routine); }

void Behaviour::StopAllRoutines() { GetWorld().Routines().StopAll(*this); }

// Dropped silently once destruction has begun; unlike in StartRoutine, an inactive object is no
// obstacle.
void Behaviour::Invoke(std::function<void()> call, float seconds) {
    if (IsDestroyed() || destroying)
        return;
    GetWorld().Routines().Invoke(*this, std::move(call), seconds);
}

void Behaviour::CancelInvokes() { GetWorld().Routines().CancelInvokes(*this); }

bool Behaviour::IsInvoking() const { return GetWorld().Routines().IsInvoking(*this); }

} // namespace Engine
