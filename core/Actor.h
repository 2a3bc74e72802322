// The root component of a living game entity (the player, the boss, every bullet). An actor
// carries the entity's life cycle (created, alive, dead, deleted) and passes each step to its
// observers, one component per aspect, which reach each other only through the actor.
#pragma once

#include "core/ActorObserver.h"
#include "core/GameSignal.h"
#include "engine/assets/Reflection.h"
#include "engine/handle/Handle.h"
#include "engine/object/Component.h"

#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

namespace Tovarin::Core {

class Actor : public Engine::Behaviour {
public:
    // Raised at the end of Create().
    GameSignal<> OnRespawned;
    // Raised at the end of Death(), unless the actor is being deleted.
    GameSignal<> OnDead;
    // The actor's scene object is being destroyed.
    bool IsDeleting = false;

    bool IsCreated() const { return isCreated; }
    bool IsAlive() const { return isAlive; }

    // Edit-time validation: drops empty entries of the stored observer list.
    virtual void OnValidate();
    // Creation hook: builds the observer table from the stored list, then Create(). Observers found
    // below the actor that connect themselves at authoring time are connected here too, in tree
    // order, so data need not list them.
    void Awake() override;
    // Destruction hook (also when the scene unloads): a live actor dies first, with its own OnDead
    // event suppressed; then Delete().
    void OnDestroy() override;

    // None of the four checks the current state: callers that must not repeat a step test first.
    virtual void Create();
    virtual void Respawn();
    virtual void Death();
    virtual void Delete();

    // The run-time observer table, in insertion order.
    std::vector<ActorObserver<>*> Observers() const;

    // Adds to the stored list unless it is there already.
    void ConnectObserver(ActorObserver<>* observer);
    // Keyed by the observer's concrete class; a class already present keeps its first observer.
    void AddObserver(ActorObserver<>* observer);
    void RemoveObserver(ActorObserver<>* observer);

    // The observer of exactly class T (an observer of a class derived from T is not found). Before
    // the table is built, the first stored observer that is a T.
    template <class T> T* GetObserver() const;

    static void Describe(Engine::RecordBuilder<Actor>& t) { t.Field("connectedObservers", &Actor::connectedObservers); }

protected:
    bool isCreated = false;
    bool isAlive = false;

private:
    void ConnectObserversBelow();
    // Calls `step` on every observer of the table, in order, on a snapshot of it.
    template <class F> void ForEachObserver(F&& step);

    // Keyed by the observer's class; its type record is compared by address first (see GetObserver).
    std::vector<std::pair<const std::type_info*, Engine::Handle<ActorObserver<>>>> observerDict;
    // The observers the steps of ForEachObserver are calling, innermost last: a step may reach this
    // actor again, which pushes above and takes its part off. Kept for its capacity.
    std::vector<Engine::Handle<ActorObserver<>>> observerCalls;
    std::vector<Engine::Handle<ActorObserver<>>> connectedObservers;
    bool tableBuilt = false;
};

} // namespace Tovarin::Core

namespace Tovarin::Core {

template <class T> T* Actor::GetObserver() const {
    if (tableBuilt) {
        // A class has one entry at most. Its type record is nearly always the very one typeid
        // gives here, which compares without reading names; only when none is, names decide.
        const std::type_info& wanted = typeid(T);
        for (auto& [type, observer] : observerDict)
            if (type == &wanted)
                return static_cast<T*>(observer.Get());
        for (auto& [type, observer] : observerDict)
            if (*type == wanted)
                return static_cast<T*>(observer.Get());
        return nullptr;
    }
    for (auto& h : connectedObservers)
        if (auto* t = dynamic_cast<T*>(h.Get()))
            return t;
    return nullptr;
}

template <class F> void Actor::ForEachObserver(F&& step) {
    // A snapshot of the table, read by index: a step may change the table or push more calls.
    const size_t begin = observerCalls.size();
    for (auto& entry : observerDict)
        observerCalls.push_back(entry.second);
    const size_t end = observerCalls.size();
    struct TakeOff {
        std::vector<Engine::Handle<ActorObserver<>>>& calls;
        size_t begin;
        ~TakeOff() { calls.resize(begin); }
    } takeOff{observerCalls, begin};
    for (size_t i = begin; i < end; ++i)
        if (ActorObserver<>* o = observerCalls[i].Get())
            step(*o);
}

} // namespace Tovarin::Core
