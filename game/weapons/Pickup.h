// An item on the arena floor. It notices a collector standing in its trigger, asks the collector
// whether it takes the item and, if so, flies to it, vanishes and tells its owner, which brings it
// back later. The collector grants the item when it accepts, before the flight.
#pragma once

#include "core/TriggerInformer.h"
#include "engine/assets/Reflection.h"
#include "engine/handle/Handle.h"
#include "engine/math/Types.h"
#include "engine/object/Component.h"
#include "engine/physics/Collider.h"
#include "game/flow/FollowSmoothMover.h"

#include <functional>

namespace Tovarin::Quellbrand {

class Pickup : public Engine::Behaviour {
public:
    float RespawnDelay = 5; // seconds from vanishing to reappearing, when a spawner manages it
    // Called when the pickup has been collected and has vanished; assigned by the spawner.
    std::function<void(Pickup*)> OnPickUp;
    // Forwards the trigger-stay events of the pickup's trigger collider.
    Engine::Handle<Core::TriggerInformer> Trigger;
    // Flies the pickup to its collector.
    FollowSmoothMover SmoothMover;
    bool IsActive = true;     // available for collection
    bool IsPickuping = false; // granted and flying to the collector

    // On creation: remembers where it stands, which is where it reappears.
    void Awake() override;
    // Listens to the trigger's stay events while active.
    void OnEnable() override;
    void OnDisable() override;
    // Late in each frame: one step of the flight.
    void LateUpdate() override;

    // Available again at its starting place.
    void Respawn();
    // Gone: unavailable and switched off.
    void Delete();

    // Each physics step a collider stays in the trigger: asks that object's collectors in
    // component order; the first that accepts gets the item and the pickup starts flying to it.
    void TriggerOnStay(Engine::Collider* other);
    void PlayPickAnimation(Engine::Transform& target, std::function<void()> onFinish);

    Engine::Vector3 StartPosition() const { return startPosition; }

    static void Describe(Engine::RecordBuilder<Pickup>& t) {
        t.Field("RespawnDelay", &Pickup::RespawnDelay);
        t.Field("Trigger", &Pickup::Trigger);
        t.Field("SmoothMover", &Pickup::SmoothMover);
    }

private:
    // The mover's finish: the pickup has reached its collector.
    void FinishPickUp();
    void Listen(bool isOn);

    Engine::Vector3 startPosition{0.0f};
};

} // namespace Tovarin::Quellbrand
