// A vertical scroll view: a viewport that clips (give it a RectMask) and a content rectangle that a
// drag moves up and down, kept within [0, content height - viewport height] of anchored y. Let go
// while moving, the content glides on and slows down (its speed falls to DecelerationRate of itself
// in each second) until it stops or reaches an end, where it stops at once. A drag that starts on a
// button inside the content scrolls instead of pressing the button (see EventSystem).
#pragma once

#include "engine/assets/Reflection.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIBehaviour.h"

namespace Engine::UI {

class ScrollRect : public UIBehaviour {
public:
    Handle<RectTransform> Content;
    Handle<RectTransform> Viewport;
    bool Inertia = true;
    // The share of its speed the gliding content keeps after one second.
    float DecelerationRate = 0.135f;

    // How far the content can move: max(0, content height - viewport height), canvas units.
    float ScrollLimit() const;
    // Canvas units per second of the glide (positive moves the content up).
    float Velocity() const { return velocity; }
    bool IsDragging() const { return dragging; }
    // Ends a glide at once (another mover, such as ScrollUtilities, takes over).
    void StopMovement() { velocity = 0; }

    bool CatchesPointer() const override { return true; }
    bool CatchesDrag() const override { return true; }
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnPointerDown(PointerEventData& e) override;
    // Late in each frame: the glide.
    void LateUpdate() override;

    static void Describe(RecordBuilder<ScrollRect>& t) {
        t.Field("Content", &ScrollRect::Content);
        t.Field("Viewport", &ScrollRect::Viewport);
        t.Field("Inertia", &ScrollRect::Inertia);
        t.Field("DecelerationRate", &ScrollRect::DecelerationRate, {0, 1});
    }

private:
    float velocity = 0;
    bool dragging = false;
    // Game time of the last drag step, to measure the drag's speed.
    double lastDragTime = -1;
};

} // namespace Engine::UI
