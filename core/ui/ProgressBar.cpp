/*
 * Keeps one clamped fraction and pushes it to whichever widgets are assigned. Both ways of
 * changing it end in SetProgress; the animated one runs as a routine that calls it every frame,
 * with at most one such routine kept at a time.
 */
#include "core/ui/ProgressBar.h"

#include "core/utils/TextFormat.h"
#include "engine/time/Time.h"

#include <algorithm>
#include <cmath>

namespace Tovarin::Core {

namespace {
// NaN is caught first because std::clamp would return it unchanged, and the later conversion to an
// integer percent would then be undefined.
float Clamp01(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }
} // namespace

void ProgressBar::SetProgress(float value) {
    progress = Clamp01(value);
    const float shown = Reverse ? 1 - progress : progress;
    if (Engine::UI::Image* image = ProgressImage.Get())
        image->SetFillAmount(shown);
    if (Engine::UI::Slider* slider = ProgressSlider.Get())
        slider->SetValue(shown);
    // Floor keeps an unfinished bar from reading as complete: 0.999 shows 99.
    if (Engine::UI::Text* text = ProgressText.Get())
        text->Value = ::Core::TextFormat::Format(ProgressTextFormat,
                                                 {static_cast<int64_t>(std::floor(progress * 100.0f))});
}

void ProgressBar::SetAnimated(float targetProgress, float duration, std::function<void(float)> onProgress,
                              std::function<void()> onFinish) {
    if (changingRoutine.IsSet())
        StopRoutine(changingRoutine);
    changingRoutine = StartRoutine(Change(targetProgress, duration, std::move(onProgress), std::move(onFinish)));
}

Engine::Routine ProgressBar::Change(float targetProgress, float duration, std::function<void(float)> onProgress,
                                    std::function<void()> onFinish) {
    float time = 0;
    const float start = progress;
    const float target = Clamp01(targetProgress);
    while (time < duration) {
        time = std::clamp(time + Engine::Time::DeltaTime(), 0.0f, duration);
        // Interpolates from the fixed start: from 0.2 to 0.8 over 2 seconds, 0.5 seconds in gives
        // 0.2 + 0.6 * 0.5 / 2 = 0.35.
        SetProgress(start + (target - start) * time / duration);
        if (onProgress)
            onProgress(progress);
        co_await Engine::WaitForEndOfFrame{};
    }
    if (onFinish)
        onFinish();
}

} // namespace Tovarin::Core
