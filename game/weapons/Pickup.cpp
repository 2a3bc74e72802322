/*
 * Runs an item through available, flying and gone, with IsActive and IsPickuping as its whole
 * state. A stay event starts the flight, LateUpdate advances it, and the mover's callback ends it
 * by switching the object off. That also ends the listening until Respawn switches the object on
 * again.
 */
#include "game/weapons/Pickup.h"

#include "core/Listener.h"
#include "engine/time/Time.h"
#include "game/weapons/Pickuper.h"

#include <vector>

namespace Tovarin::Quellbrand {

void Pickup::Awake() { startPosition = GetTransform().Position(); }

void Pickup::OnEnable() { Listen(true); }

void Pickup::OnDisable() { Listen(false); }

void Pickup::LateUpdate() { SmoothMover.Update(Engine::Time::DeltaTime()); }

void Pickup::Respawn() {
    IsActive = true;
    IsPickuping = false;
    GetTransform().SetPosition(startPosition);
    GetGameObject().SetActive(true);
}

void Pickup::Delete() {
    IsActive = false;
    GetGameObject().SetActive(false);
}

void Pickup::TriggerOnStay(Engine::Collider* other) {
    if (!IsActive || IsPickuping || !other)
        return;
    // Called on every physics step while touching: no list of the collectors is made. Walked by
    // index, as a pick-up may add components to the collector's object.
    const auto& components = other->GetGameObject().Components();
    for (size_t i = 0; i < components.size(); ++i) {
        auto* collector = dynamic_cast<Pickuper*>(components[i].get());
        if (!collector || collector->IsDestroyed() || !collector->PickUp(*this))
            continue;
        // Set before the flight starts: the stay events of the next physics steps then stop at the
        // first check, and no second collector is granted the item.
        IsPickuping = true;
        PlayPickAnimation(collector->GetTransform(), [this] { FinishPickUp(); });
        return;
    }
}

void Pickup::PlayPickAnimation(Engine::Transform& target, std::function<void()> onFinish) {
    SmoothMover.Follow(GetTransform(), target, std::move(onFinish));
}

void Pickup::FinishPickUp() {
    IsPickuping = false;
    // The callback comes after Delete, so an owner that respawns the pickup at once is not undone.
    Delete();
    if (OnPickUp)
        OnPickUp(this);
}

void Pickup::Listen(bool isOn) {
    Core::TriggerInformer* trigger = Trigger.Get();
    if (!trigger)
        return;
    auto listener = Core::Listener<Engine::Collider*>::Bind<&Pickup::TriggerOnStay>(this);
    if (isOn)
        trigger->OnStay.AddListener(listener);
    else
        trigger->OnStay.RemoveListener(listener);
}

} // namespace Tovarin::Quellbrand
