#include "engine/ui/RectTransform.h"

namespace Engine::UI {

void RectTransform::SetOffsetMin(Vector2 value) {
    const Vector2 max = OffsetMax();
    SizeDelta = max - value;
    AnchoredPosition = value + SizeDelta * Pivot;
}

void RectTransform::SetOffsetMax(Vector2 value) {
    const Vector2 min = OffsetMin();
    SizeDelta = value - min;
    AnchoredPosition = min + SizeDelta * Pivot;
}

void RectTransform::Stretch() {
    AnchorMin = {0, 0};
    AnchorMax = {1, 1};
    SizeDelta = {0, 0};
    AnchoredPosition = {0, 0};
}

void RectTransform::SetPosition(Vector2 screenPoint) {
    const Vector2 s = parentPixelScale;
    if (s.x == 0 || s.y == 0)
        return;
    AnchoredPosition += (screenPoint - pixelOrigin) / s;
    pixelOrigin = screenPoint;
}

Vector2 RectTransform::ScreenToLocal(Vector2 p) const {
    const Vector2 s = pixelScale;
    return {s.x != 0 ? (p.x - pixelOrigin.x) / s.x : 0, s.y != 0 ? (p.y - pixelOrigin.y) / s.y : 0};
}


} // namespace Engine::UI
