/*
 * Runs an actor's life steps over two lists: the stored observers, and the table by class that
 * `Awake` fills from them. Each step sets its flags first and then calls the table's observers, so
 * an observer that asks for the state sees the new one. `Create` and `Death` raise their signals
 * last, after the observers have reacted.
 */
#include "core/Actor.h"

#include <algorithm>

namespace Tovarin::Core {

void Actor::OnValidate() {
    connectedObservers.erase(
        std::remove_if(connectedObservers.begin(), connectedObservers.end(), [](auto& h) { return !h; }),
        connectedObservers.end());
}

void Actor::ConnectObserversBelow() {
    // What the observers' own validation does at authoring time: each one below this actor whose
    // nearest actor is this one connects itself, in tree order.
    std::vector<ActorObserver<>*> found;
    GetGameObject().GetComponentsInChildren(found, true);
    for (ActorObserver<>* o : found)
        if (o->FindActor() == this)
            o->ConnectToActor();
}

void Actor::Awake() {
    ConnectObserversBelow();
    OnValidate();
    for (auto& h : std::vector<Engine::Handle<ActorObserver<>>>(connectedObservers))
        if (ActorObserver<>* o = h.Get())
            AddObserver(o);
    // Set before `Create`, so that `GetObserver` called from an `OnCreate` already searches the
    // table.
    tableBuilt = true;
    Create();
}

void Actor::OnDestroy() {
    const bool wasAlive = isAlive;
    // Must come before `Death`, which reads it to hold back `OnDead`. An actor already dead goes
    // straight to `Delete`, and one never created skips that too.
    IsDeleting = true;
    if (wasAlive)
        Death();
    if (isCreated)
        Delete();
}

void Actor::Create() {
    isCreated = true;
    ForEachObserver([](ActorObserver<>& o) { o.OnCreate(); });
    OnRespawned.Raise();
}

void Actor::Respawn() {
    isAlive = true;
    ForEachObserver([](ActorObserver<>& o) { o.OnRespawn(); });
}

void Actor::Death() {
    isAlive = false;
    ForEachObserver([](ActorObserver<>& o) { o.OnDead(); });
    if (!IsDeleting)
        OnDead.Raise();
}

void Actor::Delete() {
    isAlive = false;
    ForEachObserver([](ActorObserver<>& o) { o.OnDelete(); });
}

std::vector<ActorObserver<>*> Actor::Observers() const {
    std::vector<ActorObserver<>*> out;
    for (auto& [type, h] : observerDict)
        if (ActorObserver<>* o = h.Get())
            out.push_back(o);
    return out;
}

// Changes the stored list only: after `Awake`, an observer also needs `AddObserver` to receive the
// steps.
void Actor::ConnectObserver(ActorObserver<>* observer) {
    if (!observer)
        return;
    for (auto& h : connectedObservers)
        if (h.Get() == observer)
            return;
    connectedObservers.push_back(observer);
}

void Actor::AddObserver(ActorObserver<>* observer) {
    if (!observer)
        return;
    // Dereferencing gives the object's run-time class, not `ActorObserver<>`.
    const std::type_info& type = typeid(*observer);
    for (auto& entry : observerDict)
        if (*entry.first == type)
            return;
    observerDict.emplace_back(&type, observer);
}

// Matches by class, not by pointer, and leaves the stored list as it is.
void Actor::RemoveObserver(ActorObserver<>* observer) {
    if (!observer)
        return;
    const std::type_info& type = typeid(*observer);
    observerDict.erase(std::remove_if(observerDict.begin(), observerDict.end(),
                                      [&](auto& entry) { return *entry.first == type; }),
                       observerDict.end());
}

} // namespace Tovarin::Core
