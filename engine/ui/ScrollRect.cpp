#include "engine/ui/ScrollRect.h"

#include "engine/ui/Canvas.h"

#include <algorithm>

namespace Engine::UI {

float ScrollRect::ScrollLimit() const {
    const RectTransform* c = Content.Get();
    const RectTransform* v = Viewport.Get();
    if (!c || !v)
        return 0;
    return std::max(0.0f, Canvas::ComputeLocalRect(*c).height - Canvas::ComputeLocalRect(*v).height);
}

void ScrollRect::OnDrag(PointerEventData& e) {
    RectTransform* c = Content.Get();
    if (!c || c->PixelScale().y == 0)
        return;
    const float y = c->AnchoredPosition.y + e.Delta.y / c->PixelScale().y;
    c->AnchoredPosition.y = std::clamp(y, 0.0f, ScrollLimit());
}

} // namespace Engine::UI
