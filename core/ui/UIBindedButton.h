// A button that raises a parameterless signal when it is clicked.
#pragma once

#include "core/GameSignal.h"
#include "core/ui/UIElement.h"
#include "engine/ui/Button.h"

namespace Tovarin::Core {

class UIBindedButton : public UIElement {
public:
    GameSignal<>* BindedSignal = nullptr;

    // Adds one more click listener and binds `signal`.
    void Bind(GameSignal<>& signal);
    // Raises the bound signal, if any.
    virtual void OnButtonClick();

    Engine::UI::Button* Button() const { return ClickButton.Get(); }

    static void Describe(Engine::RecordBuilder<UIBindedButton>& t) {
        t.Base<UIElement>();
        t.Field("ClickButton", &UIBindedButton::ClickButton);
    }

protected:
    Engine::Handle<Engine::UI::Button> ClickButton;
};

} // namespace Tovarin::Core
