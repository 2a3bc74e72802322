// A UI object's rectangle inside its parent's: anchors (min, max) as fractions of the parent's
// rectangle, a pivot, the pivot's offset from the anchors' reference point (anchored position) and
// the size beyond the anchors' span (size delta). offsetMin = anchoredPosition - sizeDelta * pivot,
// offsetMax = anchoredPosition + sizeDelta * (1 - pivot). Sizes are in canvas units; the canvas's
// layout pass turns them into screen pixels (origin lower left) and keeps the result here until
// the next pass. The scene transform of the object is not used by the UI layer beyond its hierarchy.
#pragma once

#include "engine/assets/Reflection.h"
#include "engine/math/Types.h"
#include "engine/object/Component.h"

#include <cstddef>
#include <cstdint>
#include <new>

namespace Engine::UI {

class Canvas;

class RectTransform : public Component {
public:
    // The six fields a layout reads lie together at the start of a cache line: a canvas compares
    // them every frame, one line per rectangle.
    alignas(64) Vector2 AnchorMin{0.5f, 0.5f};
    Vector2 AnchorMax{0.5f, 0.5f};
    Vector2 Pivot{0.5f, 0.5f};
    Vector2 AnchoredPosition{0.0f, 0.0f};
    Vector2 SizeDelta{100.0f, 100.0f};
    // Scales the rectangle and everything below it about the pivot (show and hide animations).
    Vector2 Scale{1.0f, 1.0f};

    Vector2 OffsetMin() const { return AnchoredPosition - SizeDelta * Pivot; }
    Vector2 OffsetMax() const { return AnchoredPosition + SizeDelta * (Vector2(1.0f) - Pivot); }
    // Each keeps the other corner where it is.
    void SetOffsetMin(Vector2 value);
    void SetOffsetMax(Vector2 value);
    // Anchors on the parent's corners and both offsets 0: the parent's whole rectangle.
    void Stretch();

    // The rectangle in its own units, relative to the pivot (as of the last layout).
    Rect LocalRect() const { return localRect; }
    // The rectangle in screen pixels, origin lower left (as of the last layout).
    Rect ScreenRect() const { return screenRect; }
    // The pivot in screen pixels (as of the last layout).
    Vector2 Position() const { return pixelOrigin; }
    // Moves the rectangle so that its pivot lands on a screen point, by changing the anchored
    // position (the parent's layout of the last pass is used).
    void SetPosition(Vector2 screenPoint);
    // Screen pixels per canvas unit of this rectangle's own space.
    Vector2 PixelScale() const { return pixelScale; }
    // A screen point in this rectangle's own units, relative to its pivot.
    Vector2 ScreenToLocal(Vector2 screenPoint) const;
    bool ContainsScreenPoint(Vector2 p) const { return screenRect.Contains(p); }

    // The layout pass's record of the groups above: effective alpha, whether pointer ray casts may
    // hit here, and whether controls here are interactable.
    float GroupAlpha() const { return groupAlpha; }
    bool BlocksRaycasts() const { return blocksRaycasts; }
    bool Interactable() const { return interactable; }
    // The canvas that laid this rectangle out last, or null.
    Canvas* OwningCanvas() const { return canvas; }

    // Rectangles come from blocks of their own, side by side, so that the canvases' check of
    // every rectangle each frame reads memory in runs rather than all over the heap.
    static void* operator new(std::size_t size, std::align_val_t align);
    static void operator delete(void* p, std::size_t size, std::align_val_t align) noexcept;

    static void Describe(RecordBuilder<RectTransform>& t) {
        t.Field("AnchorMin", &RectTransform::AnchorMin);
        t.Field("AnchorMax", &RectTransform::AnchorMax);
        t.Field("Pivot", &RectTransform::Pivot);
        t.Field("AnchoredPosition", &RectTransform::AnchoredPosition);
        t.Field("SizeDelta", &RectTransform::SizeDelta);
        t.Field("Scale", &RectTransform::Scale);
    }

private:
    friend class Canvas;
    Rect localRect;
    Rect screenRect;
    Vector2 pixelOrigin{0.0f};
    Vector2 pixelScale{1.0f};
    Vector2 parentPixelScale{1.0f};
    Vector2 lastSize{-1.0f};
    float groupAlpha = 1;
    bool blocksRaycasts = true;
    bool interactable = true;
    Canvas* canvas = nullptr;
};

} // namespace Engine::UI
