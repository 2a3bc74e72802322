/*
 * Moves a scroll view's content until a given item sits at the viewport's middle. Positions are
 * measured once, after a forced layout and a wait for the frame's end, and the resulting target
 * stays fixed while the loop runs.
 */
#include "core/ui/ScrollUtilities.h"

#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/world/World.h"

#include <algorithm>

namespace Tovarin::Core {

Engine::Routine ScrollUtilities::ScrollToCenter(Engine::UI::ScrollRect& scroll, Engine::UI::RectTransform& item,
                                                float duration, std::function<void()> onFinish) {
    // The references may dangle once the routine has been suspended, so after each wait the
    // objects are looked up again through handles.
    Engine::Handle<Engine::UI::ScrollRect> scrollHandle(scroll);
    Engine::Handle<Engine::UI::RectTransform> itemHandle(item);
    Engine::UI::EventSystem::LayoutAll(scroll.GetWorld());
    co_await Engine::WaitForEndOfFrame{};
    Engine::UI::ScrollRect* s = scrollHandle.Get();
    Engine::UI::RectTransform* it = itemHandle.Get();
    Engine::Handle<Engine::UI::RectTransform> contentHandle = s ? s->Content : nullptr;
    Engine::UI::RectTransform* content = contentHandle.Get();
    Engine::UI::RectTransform* viewport = s ? s->Viewport.Get() : nullptr;
    if (!content || !viewport || !it)
        co_return;
    // A glide left from a fling would fight the routine's steps.
    s->StopMovement();
    const float c = viewport->ScreenToLocal(content->Position()).y;
    const float i = viewport->ScreenToLocal(it->Position()).y;
    // The item's distance below the content's position, less half the viewport: with c at 300, i
    // at -500 and a height of 600, the target is 800 - 300 = 500.
    const float target = c - i - 0.5f * Engine::UI::Canvas::ComputeLocalRect(*viewport).height;
    const float limit = s->ScrollLimit();
    float time = 0;
    while (time <= duration) {
        time += Engine::Time::DeltaTime();
        const float current = content->AnchoredPosition.y;
        // The share applies to the distance still left, not to the whole way, so the movement is
        // not linear. A zero duration gives 1 and jumps in the first pass.
        const float k = duration > 0 ? std::min(1.0f, time / duration) : 1.0f;
        content->AnchoredPosition.y = current + (target - current) * k;
        // Leaving the range ends the loop but still reaches onFinish, unlike the returns for
        // vanished objects.
        if (content->AnchoredPosition.y < 0 || content->AnchoredPosition.y > limit)
            break;
        co_await Engine::WaitForEndOfFrame{};
        content = contentHandle.Get();
        if (!content)
            co_return;
    }
    if (onFinish)
        onFinish();
}

} // namespace Tovarin::Core
