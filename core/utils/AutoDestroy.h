// Destroys its own scene object a fixed time after creation: short-lived decorations and
// leftovers that nothing else cleans up. Destroying the object earlier cancels the count.
#pragma once

#include "engine/assets/Reflection.h"
#include "engine/object/Component.h"
#include "engine/routine/Routine.h"

namespace Tovarin::Core {

class AutoDestroy : public Engine::Behaviour {
public:
    float Delay = 1; // seconds from creation

    // On creation: starts the count. The destruction itself happens on a later frame, never
    // inside creation, even with a delay of 0.
    void Awake() override;
    // Stops the count if it is still pending.
    void OnDestroy() override;

    bool IsPending() const;

    static void Describe(Engine::RecordBuilder<AutoDestroy>& t) { t.Field("Delay", &AutoDestroy::Delay); }

private:
    Engine::Routine DestroyAfterDelay();

    Engine::RoutineHandle destroyRoutine;
};

} // namespace Tovarin::Core
