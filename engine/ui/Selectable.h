// The base of the controls: interactable or not (by itself and through the groups above), and the
// look of its target graphic in the normal, pressed and disabled states. A control inside a group
// that is not interactable ignores the pointer entirely.
#pragma once

#include "engine/assets/Reflection.h"
#include "engine/handle/Handle.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIBehaviour.h"

namespace Engine::UI {

class Selectable : public UIBehaviour {
public:
    bool Interactable = true;
    Handle<Graphic> TargetGraphic;
    Color NormalColor = Color::White();
    Color PressedColor{0.78f, 0.78f, 0.78f, 1};
    Color DisabledColor{0.6f, 0.6f, 0.6f, 0.5f};

    // Its own flag and every group above (as of the last layout pass).
    bool IsInteractable() const;
    bool IsPressed() const { return pressed; }

    bool CatchesPointer() const override { return true; }
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;
    void OnPointerEnter(PointerEventData& e) override;
    // Late in each frame: the target graphic takes the look of the current state.
    void LateUpdate() override;

    static void Describe(RecordBuilder<Selectable>& t) {
        t.Field("Interactable", &Selectable::Interactable);
        t.Field("TargetGraphic", &Selectable::TargetGraphic);
        t.Field("NormalColor", &Selectable::NormalColor);
        t.Field("PressedColor", &Selectable::PressedColor);
        t.Field("DisabledColor", &Selectable::DisabledColor);
    }

protected:
    bool pressed = false;
    bool inside = false;
};

} // namespace Engine::UI
