// A fraction between 0 and 1 shown on any of a fill image, a slider and a percent text, set at
// once or moved to over time.
#pragma once

#include "engine/assets/Reflection.h"
#include "engine/object/Component.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

#include <functional>
#include <string>

namespace Tovarin::Core {

class ProgressBar : public Engine::Behaviour {
public:
    bool Reverse = false;
    Engine::Handle<Engine::UI::Image> ProgressImage;
    Engine::Handle<Engine::UI::Slider> ProgressSlider;
    Engine::Handle<Engine::UI::Text> ProgressText;
    std::string ProgressTextFormat = "{0}%";

    float Progress() const { return progress; }
    // Clamped to [0, 1]; the image and slider show it (reversed with Reverse), the text its whole
    // percent (never reversed).
    void SetProgress(float value);
    bool isTextNull() const { return !ProgressText.Get(); }

    // Moves to `targetProgress` over `duration` seconds, one step per frame, the first within this
    // call; `onFinish` runs the frame after the last step. A newer change replaces a running one.
    void SetAnimated(float targetProgress, float duration, std::function<void(float)> onProgress = nullptr,
                     std::function<void()> onFinish = nullptr);

    static void Describe(Engine::RecordBuilder<ProgressBar>& t) {
        t.Field("Reverse", &ProgressBar::Reverse);
        t.Field("ProgressImage", &ProgressBar::ProgressImage);
        t.Field("ProgressSlider", &ProgressBar::ProgressSlider);
        t.Field("ProgressText", &ProgressBar::ProgressText);
        t.Field("ProgressTextFormat", &ProgressBar::ProgressTextFormat);
    }

private:
    Engine::Routine Change(float target, float duration, std::function<void(float)> onProgress,
                           std::function<void()> onFinish);
    float progress = 0;
    Engine::RoutineHandle changingRoutine;
};

} // namespace Tovarin::Core
