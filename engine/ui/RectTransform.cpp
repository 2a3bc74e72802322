#include "engine/ui/RectTransform.h"


#if defined(__SANITIZE_ADDRESS__)
#define QB_RECT_POOL 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QB_RECT_POOL 0
#endif
#endif
#ifndef QB_RECT_POOL
#define QB_RECT_POOL 1
#endif

namespace Engine::UI {

namespace {

// Slots for rectangles, taken from blocks that are never given back (rectangles come and go with
// scenes; the blocks are reused). The free slots form a list through their own memory; a new
// block's slots are handed out from its start. Under the address sanitizer every rectangle is a
// heap allocation of its own, so that use after free is still caught.
class RectPool {
public:
    static constexpr size_t Slot = sizeof(RectTransform);
    static constexpr size_t Align = alignof(RectTransform);
    static constexpr size_t PerBlock = 64;

    void* Take() {
        if (!free)
            Grow();
        FreeSlot* s = free;
        free = s->Next;
        return s;
    }
    void Give(void* p) {
        auto* s = static_cast<FreeSlot*>(p);
        s->Next = free;
        free = s;
    }

private:
    struct FreeSlot {
        FreeSlot* Next;
    };
    void Grow() {
        auto* block = static_cast<char*>(::operator new(Slot * PerBlock, std::align_val_t{Align}));
        for (size_t i = PerBlock; i-- > 0;)
            Give(block + i * Slot);
    }
    FreeSlot* free = nullptr;
};

static_assert(RectPool::Slot % RectPool::Align == 0);

RectPool& Pool() {
    static RectPool* pool = new RectPool; // never destroyed: rectangles may outlive static teardown
    return *pool;
}

} // namespace

void* RectTransform::operator new(std::size_t size, std::align_val_t align) {
    if (QB_RECT_POOL && size == RectPool::Slot && static_cast<size_t>(align) == RectPool::Align)
        return Pool().Take();
    return ::operator new(size, align);
}

void RectTransform::operator delete(void* p, std::size_t size, std::align_val_t align) noexcept {
    if (!p)
        return;
    if (QB_RECT_POOL && size == RectPool::Slot && static_cast<size_t>(align) == RectPool::Align)
        Pool().Give(p);
    else
        ::operator delete(p, align); // the unsized form: clang declares sized deallocation only on request
}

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
