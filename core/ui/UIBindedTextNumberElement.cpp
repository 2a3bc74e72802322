/*
 * Writes a bound integer either at once or by counting towards it in a routine. Each new value
 * replaces a running count, and hiding ends it.
 */
#include "core/ui/UIBindedTextNumberElement.h"

#include <cmath>
#include <string>

namespace Tovarin::Core {

// The qualified call bypasses the override below, which would otherwise start another count when
// AnimatedChange is on.
void UIBindedTextNumberElement::SetBaseText() { UIBindedTextElement<int>::SetTextFromValue(); }

void UIBindedTextNumberElement::SetTextFromValue() {
    const int target = BindedValue->Value();
    if (AnimatedChange) {
        ChangeAnimated(target);
        return;
    }
    CurrentValue = target;
    WriteText(::Core::TextFormat::Format(textFormat, {static_cast<int64_t>(target) + Offset}));
}

void UIBindedTextNumberElement::ChangeAnimated(int tagetValue) {
    if (animRoutine.IsSet())
        StopRoutine(animRoutine);
    animRoutine = {};
    // A count needs a running object; an inactive one shows the value at once.
    if (!GetGameObject().ActiveInHierarchy()) {
        SetBaseText();
        return;
    }
    animRoutine = StartRoutine(Count(tagetValue));
}

Engine::Routine UIBindedTextNumberElement::Count(int targetValue) {
    const float stepDuration = StepCount != 0 ? AnimDuration / static_cast<float>(StepCount) : 0.0f;
    float f = static_cast<float>(CurrentValue);
    // Going from 10 to 35 in 10 steps adds 2.5 each time, and the floor shows 12, 15, 17 and so
    // on.
    const float step = StepCount != 0 ? static_cast<float>(targetValue - CurrentValue) / static_cast<float>(StepCount) : 0.0f;
    for (int s = 1; s <= StepCount; ++s) {
        co_await Engine::WaitForSeconds{stepDuration};
        f += step;
        CurrentValue = static_cast<int>(std::floor(f));
        WriteText(std::to_string(CurrentValue));
    }
    // Reads the bound value afresh, which removes any rounding error left by the steps; with no
    // steps this is the only write.
    SetBaseText();
}

void UIBindedTextNumberElement::OnHidden() {
    if (animRoutine.IsSet())
        StopRoutine(animRoutine);
    animRoutine = {};
    // An element can be hidden before Bind was called, and SetBaseText dereferences the value.
    if (BindedValue)
        SetBaseText();
}

} // namespace Tovarin::Core
