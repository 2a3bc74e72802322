/*
 * Turns pointer callbacks into the state of buttons, toggles and sliders, and shows that state on
 * other objects. Clicks and drags take effect only while the control is interactable, and a
 * changed value is stored before its listeners run. Each LateUpdate then writes the result out: a
 * tint on the target graphic, the enabled flag of a toggle's mark, the anchors of a slider's fill
 * and handle.
 */
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace Engine::UI {

bool Selectable::IsInteractable() const {
    if (!Interactable || !Enabled())
        return false;
    const RectTransform* r = Rect();
    return !r || r->Interactable();
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (IsInteractable())
        pressed = true;
}

// Clears the press without asking IsInteractable, so a control made inert while held does not stay
// pressed.
void Selectable::OnPointerUp(PointerEventData&) { pressed = false; }

void Selectable::OnPointerEnter(PointerEventData&) { inside = true; }

void Selectable::OnPointerExit(PointerEventData&) { inside = false; }

void Selectable::LateUpdate() {
    Graphic* g = TargetGraphic.Get();
    if (!g)
        return;
    // Being inert outranks being pressed: a control disabled under the finger shows DisabledColor
    // at once.
    g->StateTint = !IsInteractable() ? DisabledColor : pressed ? PressedColor : NormalColor;
}

void Button::OnPointerClick(PointerEventData&) {
    if (IsInteractable())
        OnClick.Invoke();
}

void Toggle::SetIsOn(bool v) {
    if (v == isOn)
        return;
    isOn = v;
    OnValueChanged.Invoke(isOn);
}

void Toggle::SetIsOnWithoutNotify(bool v) { isOn = v; }

void Toggle::OnPointerClick(PointerEventData&) {
    if (IsInteractable())
        SetIsOn(!isOn);
}

void Toggle::LateUpdate() {
    Selectable::LateUpdate();
    if (Graphic* m = Mark.Get())
        m->SetEnabled(isOn);
}

float Slider::NormalizedValue() const {
    // An empty or reversed range gives 0 instead of dividing by zero or less.
    return MaxValue > MinValue ? (value - MinValue) / (MaxValue - MinValue) : 0.0f;
}

void Slider::SetValue(float v) {
    // NaN equals nothing, so it would pass the equality test below and notify on every call.
    if (std::isnan(v))
        return;
    // std::clamp needs its low bound first, and MinValue may exceed MaxValue.
    v = std::clamp(v, std::min(MinValue, MaxValue), std::max(MinValue, MaxValue));
    if (v == value)
        return;
    value = v;
    OnValueChanged.Invoke(value);
}

void Slider::SetFromPointer(Vector2 p) {
    const RectTransform* r = Rect();
    if (!r || !IsInteractable())
        return;
    const Engine::Rect s = r->ScreenRect();
    if (s.width <= 0)
        return;
    // With a left edge at 100 and a width of 200, a pointer at 250 gives 0.75, which a range of 0
    // to 10 turns into 7.5.
    const float t = std::clamp((p.x - s.xMin()) / s.width, 0.0f, 1.0f);
    SetValue(MinValue + (MaxValue - MinValue) * t);
}

void Slider::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    SetFromPointer(e.Position);
}

void Slider::OnDrag(PointerEventData& e) { SetFromPointer(e.Position); }

void Slider::LateUpdate() {
    Selectable::LateUpdate();
    const float t = NormalizedValue();
    if (RectTransform* f = FillRect.Get())
        f->AnchorMax.x = t;
    if (RectTransform* h = HandleRect.Get()) {
        h->AnchorMin.x = t;
        h->AnchorMax.x = t;
    }
}

} // namespace Engine::UI
