// A bound integer text that can add an offset and count to a new value in steps.
#pragma once

#include "core/ui/UIBindedTextElement.h"

namespace Tovarin::Core {

class UIBindedTextNumberElement : public UIBindedTextElement<int> {
public:
    bool AnimatedChange = false;
    float AnimDuration = 2;
    int StepCount = 10;
    int Offset = 0;

    // Animated: counts to the bound value; otherwise writes it plus Offset at once.
    void SetTextFromValue() override;
    // Restarts the count towards `tagetValue` from the number shown now.
    void ChangeAnimated(int tagetValue);

    static void Describe(Engine::RecordBuilder<UIBindedTextNumberElement>& t) {
        t.Base<UIBindedTextElement<int>>();
        t.Field("AnimatedChange", &UIBindedTextNumberElement::AnimatedChange);
        t.Field("AnimDuration", &UIBindedTextNumberElement::AnimDuration, {0});
        t.Field("StepCount", &UIBindedTextNumberElement::StepCount, {-1000000, 1000000});
        t.Field("Offset", &UIBindedTextNumberElement::Offset);
    }

protected:
    // A hidden number ends its count and shows the bound value at once (by the base rule).
    void OnHidden() override;

private:
    Engine::Routine Count(int targetValue);
    void SetBaseText();
    Engine::RoutineHandle animRoutine;
};

} // namespace Tovarin::Core
