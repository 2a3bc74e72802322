// A horizontal slider: a value from MinValue to MaxValue shown by a fill rectangle (its right anchor
// follows the value) and a handle; pressing or dragging over it sets the value from the pointer.
#pragma once

#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace Engine::UI {

class Slider : public Selectable {
public:
    float MinValue = 0;
    float MaxValue = 1;
    Handle<RectTransform> FillRect;
    Handle<RectTransform> HandleRect;
    UIEvent<float> OnValueChanged;

    float Value() const { return value; }
    // Kept in [MinValue, MaxValue]; listeners hear a change.
    void SetValue(float v);
    float NormalizedValue() const;

    bool CatchesDrag() const override { return true; }
    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void LateUpdate() override;

    static void Describe(RecordBuilder<Slider>& t) {
        t.Base<Selectable>();
        t.Field("MinValue", &Slider::MinValue);
        t.Field("MaxValue", &Slider::MaxValue);
        t.Field("FillRect", &Slider::FillRect);
        t.Field("HandleRect", &Slider::HandleRect);
        t.Field("Value", &Slider::value);
    }

private:
    void SetFromPointer(Vector2 p);
    float value = 0;
};

} // namespace Engine::UI
