// A switch: a click flips IsOn; its mark graphic is shown only while on. Listeners hear each change.
#pragma once

#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace Engine::UI {

class Toggle : public Selectable {
public:
    Handle<Graphic> Mark;
    UIEvent<bool> OnValueChanged;

    bool IsOn() const { return isOn; }
    // Tells the listeners when the value changes (not when it stays).
    void SetIsOn(bool value);
    void SetIsOnWithoutNotify(bool value);

    void OnPointerClick(PointerEventData& e) override;
    void LateUpdate() override;

    static void Describe(RecordBuilder<Toggle>& t) {
        t.Base<Selectable>();
        t.Field("Mark", &Toggle::Mark);
        t.Field("IsOn", &Toggle::isOn);
    }

private:
    bool isOn = true;
};

} // namespace Engine::UI
