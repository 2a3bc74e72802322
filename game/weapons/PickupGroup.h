// Lights an indicator while any pickup of a group is available, checked a few times a second
// rather than every frame.
#pragma once

#include "engine/assets/Reflection.h"
#include "engine/handle/Handle.h"
#include "engine/object/Component.h"
#include "engine/object/GameObject.h"
#include "game/weapons/Pickup.h"

#include <vector>

namespace Tovarin::Quellbrand {

class PickupGroup : public Engine::Behaviour {
public:
    // The pickups below the group, gathered when the scene is edited.
    std::vector<Engine::Handle<Pickup>> Pickups;
    Engine::Handle<Engine::GameObject> Indicator;

    // Edit-time validation: gathers the pickups below the group, inactive ones included.
    void OnValidate();
    // Each frame, at most every 0.2 s: the indicator is on while any pickup is available.
    void Update() override;

    static void Describe(Engine::RecordBuilder<PickupGroup>& t) {
        t.Field("Pickups", &PickupGroup::Pickups);
        t.Field("Indicator", &PickupGroup::Indicator);
    }

private:
    float updateRate = 0.2f;
    float lastUpdateTime = 0;
};

} // namespace Tovarin::Quellbrand
