// One icon of the ammunition row: an empty look and a filled look, one of them active.
#pragma once

#include "engine/assets/Reflection.h"
#include "engine/handle/Handle.h"
#include "engine/object/Component.h"

namespace Tovarin::Quellbrand::UI {

class UIAmmoItem : public Engine::Behaviour {
public:
    enum class StateType : int { Empty = 0, Fill = 1 };

    Engine::Handle<Engine::GameObject> EmptyStateObj;
    Engine::Handle<Engine::GameObject> FillStateObj;

    StateType State() const { return state; }
    // The empty object active exactly when Empty, the filled one exactly when Fill.
    void SetState(StateType value);

    static void Describe(Engine::RecordBuilder<UIAmmoItem>& t) {
        t.Field("EmptyStateObj", &UIAmmoItem::EmptyStateObj);
        t.Field("FillStateObj", &UIAmmoItem::FillStateObj);
    }

private:
    StateType state = StateType::Empty;
};

} // namespace Tovarin::Quellbrand::UI
