// What the shooting and the grenade throw need from the stickman's animation and movement, which
// are observers of their own: the "Shooting" flag, the upper-body layer's weight, the throw
// triggers and timing, and the direction it last ran. An observer of the stickman provides them by
// implementing these; on a stickman without one the calls do nothing, the throw takes no time and
// the stickman counts as never having run.
#pragma once

#include "core/Actor.h"
#include "core/ActorObserver.h"
#include "engine/handle/Handle.h"
#include "engine/math/Types.h"

namespace Tovarin::Quellbrand {

class StickmanAnimationHooks {
public:
    // The animator bool "Shooting".
    virtual void SetIsShooting(bool value) = 0;
    // The weight of the upper-body layer (index 1), which the throws play on.
    virtual void SetTopLayerWeight(float value) = 0;
    // The trigger "ThrowRight" when rigth is true, else "ThrowLeft".
    virtual void Throw(bool rigth) = 0;
    // Seconds from the start of the throw animation to the moment the grenade leaves the hand.
    virtual float ThrowDelay() const = 0;
    // The length of the throw clip in seconds, 0 without one.
    virtual float ThrowDuration() const = 0;

protected:
    ~StickmanAnimationHooks() = default;
};

class StickmanMoveHooks {
public:
    // The direction last given to the movement (x is the joystick's horizontal value); it keeps
    // its value after a stop, and is zero before the first run.
    virtual Engine::Vector2 LastMoveVectorXZ() const = 0;

protected:
    ~StickmanMoveHooks() = default;
};

// The observer of an actor that provides hooks of kind I, found once in the actor's table (which
// is copied for the search, so not every frame) and read through a weak handle afterwards.
template <class I> class ObserverHook {
public:
    // The first observer of the table that implements I; none when the actor has no such observer.
    void Find(const Core::Actor* actor) {
        observer = nullptr;
        if (!actor)
            return;
        for (Core::ActorObserver<>* candidate : actor->Observers())
            if (dynamic_cast<I*>(candidate)) {
                observer = candidate;
                return;
            }
    }
    // Null when none was found or it has been destroyed since.
    I* Get() const { return dynamic_cast<I*>(observer.Get()); }

private:
    Engine::Handle<Core::ActorObserver<>> observer;
};

} // namespace Tovarin::Quellbrand
