/*
 * Forwards button clicks to the signal bound last. The listener holds a handle rather than a raw
 * pointer, so a click after this element is destroyed does nothing.
 */
#include "core/ui/UIBindedButton.h"

namespace Tovarin::Core {

void UIBindedButton::Bind(GameSignal<>& signal) {
    if (Engine::UI::Button* b = ClickButton.Get()) {
        Engine::Handle<UIBindedButton> self(this);
        b->OnClick.AddListener([self] {
            if (UIBindedButton* s = self.Get())
                s->OnButtonClick();
        });
    }
    BindedSignal = &signal;
}

void UIBindedButton::OnButtonClick() {
    if (BindedSignal)
        BindedSignal->Raise();
}

} // namespace Tovarin::Core
