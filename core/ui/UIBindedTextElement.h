// A text that shows an observable value through a format and rewrites itself whenever the value
// changes. The number variant (UIBindedTextNumberElement) adds an offset and counting in steps.
#pragma once

#include "core/GameValue.h"
#include "core/ui/UIElement.h"
#include "core/utils/TextFormat.h"
#include "engine/ui/Text.h"

#include <cstdint>
#include <string>

namespace Tovarin::Core {

template <class T> class UIBindedTextElement : public UIElement {
public:
    GameValue<T>* BindedValue = nullptr;
    T CurrentValue{};

    // Follows `value` from now on (binding again subscribes again) and writes the text at once.
    void Bind(GameValue<T>& value) {
        BindedValue = &value;
        value.AddListener(Listener<T>::template Bind<&UIBindedTextElement::OnValueChanged>(this));
        SetTextFromValue();
    }
    void OnValueChanged(T) { SetTextFromValue(); }
    // CurrentValue := the bound value; the text := textFormat with it.
    virtual void SetTextFromValue() {
        CurrentValue = BindedValue->Value();
        WriteText(::Core::TextFormat::Format(textFormat, {static_cast<int64_t>(CurrentValue)}));
    }
    // The destruction step: stops following the value.
    void OnDestroy() override {
        if (BindedValue)
            BindedValue->RemoveListener(Listener<T>::template Bind<&UIBindedTextElement::OnValueChanged>(this));
    }

    const std::string& TextFormat() const { return textFormat; }
    Engine::UI::Text* TextComponent() const { return text.Get(); }

    static void Describe(Engine::RecordBuilder<UIBindedTextElement>& t) {
        t.template Base<UIElement>();
        t.Field("text", &UIBindedTextElement::text);
        t.Field("textFormat", &UIBindedTextElement::textFormat);
    }

protected:
    void WriteText(std::string value) {
        if (Engine::UI::Text* t = text.Get())
            t->Value = std::move(value);
    }

    Engine::Handle<Engine::UI::Text> text;
    std::string textFormat = "{0}";
};

} // namespace Tovarin::Core
