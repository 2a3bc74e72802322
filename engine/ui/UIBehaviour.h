// The base of the UI layer's behaviours: the pointer callbacks the event system sends to the object
// under the pointer, and the notice that a rectangle changed size. A behaviour that wants the pointer
// says so in CatchesPointer; the event system then sends it down, up, click, enter, exit and drags.
#pragma once

#include "engine/math/Types.h"
#include "engine/object/Component.h"

#include <cstdint>

namespace Engine::UI {

class RectTransform;

// What a pointer callback is told. Positions in screen pixels, origin lower left.
struct PointerEventData {
    Vector2 Position{0.0f};
    Vector2 PressPosition{0.0f};
    Vector2 Delta{0.0f};
    // The object that took the press (the one that gets up and click), or null.
    GameObject* PointerPress = nullptr;
    // The object under the pointer now, or null.
    GameObject* PointerEnter = nullptr;
    bool Dragging = false;
};

class UIBehaviour : public Behaviour {
public:
    // Whether the event system sends this behaviour pointer callbacks.
    virtual bool CatchesPointer() const { return false; }
    // Whether it takes drags (a scroll view, a slider): a drag goes to the nearest such object at or
    // above the one pressed, and when that is another object, the press is called off (up, no click).
    virtual bool CatchesDrag() const { return false; }
    // Pointer callbacks, from the event system's update (before every other behaviour's Update).
    virtual void OnPointerDown(PointerEventData& e) { (void)e; }
    virtual void OnPointerUp(PointerEventData& e) { (void)e; }
    // Up over the object that took the press.
    virtual void OnPointerClick(PointerEventData& e) { (void)e; }
    virtual void OnPointerEnter(PointerEventData& e) { (void)e; }
    virtual void OnPointerExit(PointerEventData& e) { (void)e; }
    // Every frame the pointer moves while the press is held, after it moved past the drag threshold.
    virtual void OnBeginDrag(PointerEventData& e) { (void)e; }
    virtual void OnDrag(PointerEventData& e) { (void)e; }
    virtual void OnEndDrag(PointerEventData& e) { (void)e; }
    // During a layout pass, when this object's rectangle got a new size (the first pass included).
    virtual void OnRectTransformDimensionsChange() {}

    // The object's rectangle, or null. Kept once found, while the object's subtree stamp says no
    // component came or went there and the one found is not destroyed.
    RectTransform* Rect() const;

private:
    mutable RectTransform* rect = nullptr;
    mutable uint64_t rectStamp = ~uint64_t{0};
};

} // namespace Engine::UI
