// A button: a click (press and release over it while interactable) tells its listeners.
#pragma once

#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace Engine::UI {

class Button : public Selectable {
public:
    UIEvent<> OnClick;

    void OnPointerClick(PointerEventData& e) override;

    static void Describe(RecordBuilder<Button>& t) { t.Base<Selectable>(); }
};

} // namespace Engine::UI
