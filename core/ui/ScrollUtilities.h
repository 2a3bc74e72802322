// Scrolls a scroll view smoothly until an item inside its content is centred in the viewport.
#pragma once

#include "engine/routine/Routine.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

#include <functional>

namespace Tovarin::Core {

struct ScrollUtilities {
    // A routine for the caller to start: lays the UI out, waits for the end of the frame, then moves
    // the content's anchored y towards the target each frame over `duration` seconds (stopping early
    // once it passes 0 or the scroll limit), and calls onFinish at the end.
    static Engine::Routine ScrollToCenter(Engine::UI::ScrollRect& scroll, Engine::UI::RectTransform& item,
                                          float duration, std::function<void()> onFinish = nullptr);
};

} // namespace Tovarin::Core
