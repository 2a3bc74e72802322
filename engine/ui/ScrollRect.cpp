#include "engine/ui/ScrollRect.h"

#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

namespace Engine::UI {

namespace {
// Below this speed (canvas units per second) a glide has ended.
constexpr float StopSpeed = 1.0f;
} // namespace

float ScrollRect::ScrollLimit() const {
    const RectTransform* c = Content.Get();
    const RectTransform* v = Viewport.Get();
    if (!c || !v)
        return 0;
    return std::max(0.0f, Canvas::ComputeLocalRect(*c).height - Canvas::ComputeLocalRect(*v).height);
}

void ScrollRect::OnPointerDown(PointerEventData&) {
    // A finger on a gliding list stops it, as on a phone.
    velocity = 0;
}

void ScrollRect::OnBeginDrag(PointerEventData&) {
    dragging = true;
    velocity = 0;
    lastDragTime = Time::GameTimeAsDouble();
}

void ScrollRect::OnDrag(PointerEventData& e) {
    RectTransform* c = Content.Get();
    if (!c || c->PixelScale().y == 0)
        return;
    const float before = c->AnchoredPosition.y;
    const float y = std::clamp(before + e.Delta.y / c->PixelScale().y, 0.0f, ScrollLimit());
    c->AnchoredPosition.y = y;
    const double now = Time::GameTimeAsDouble();
    const float dt = static_cast<float>(now - lastDragTime);
    lastDragTime = now;
    if (dt > 0) {
        // Smoothed over the last few steps, so one uneven step does not decide the glide.
        const float step = (y - before) / dt;
        velocity += (step - velocity) * std::min(1.0f, dt * 10);
    }
}

void ScrollRect::OnEndDrag(PointerEventData&) {
    dragging = false;
    // A finger that stopped before letting go does not throw the list.
    if (Time::GameTimeAsDouble() - lastDragTime > 0.1)
        velocity = 0;
    if (!Inertia)
        velocity = 0;
}

void ScrollRect::LateUpdate() {
    RectTransform* c = Content.Get();
    if (dragging || velocity == 0 || !c)
        return;
    const float dt = Time::DeltaTime();
    if (dt <= 0)
        return;
    velocity *= std::pow(DecelerationRate, dt);
    if (std::abs(velocity) < StopSpeed) {
        velocity = 0;
        return;
    }
    const float limit = ScrollLimit();
    const float y = c->AnchoredPosition.y + velocity * dt;
    c->AnchoredPosition.y = std::clamp(y, 0.0f, limit);
    if (y <= 0 || y >= limit)
        velocity = 0;
}

} // namespace Engine::UI
