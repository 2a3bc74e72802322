// Turns the primary pointer into UI events. Every frame, before any other behaviour's Update, it
// brings the canvases' layout up to date (a canvas where nothing changed keeps its last) and finds the topmost graphic under the pointer that catches ray casts
// (canvases in descending sorting order, graphics from the last drawn); the object that takes the
// events is the nearest one at or above that graphic with a behaviour that catches the pointer.
// It sends down on a press, up on the release, click when the release is over the object that took
// the press, enter and exit as the object under the pointer changes, and drags: to the nearest
// object at or above the pressed one that takes drags; when that is not the pressed object (a list
// of buttons in a scroll view), the press is called off as the drag begins (up, and no click). A press that lands
// on any ray-cast target is the UI's: the game's view of the pointer (the joystick) does not see
// that gesture; a press that lands on nothing goes to the game.
#pragma once

#include "engine/assets/Reflection.h"
#include "engine/handle/Handle.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIBehaviour.h"

#include <climits>
#include <vector>

namespace Engine::UI {

class EventSystem : public Behaviour {
public:
    // Pixels the pointer must move from the press before the gesture counts as a drag.
    float DragThreshold = 10;

    int ExecutionOrder() const override { return INT_MIN + 1000; }
    void Update() override;
    void OnDisable() override;

    // Brings every canvas of the world up to date (as the event system does before it hit-tests).
    static void LayoutAll(World& world);
    // The topmost ray-cast target under a screen point as of the last layout, or null.
    static const Canvas::Entry* RaycastTop(World& world, Vector2 screenPoint);
    // The object that would take a press at a screen point as of the last layout, or null.
    static GameObject* PointerTarget(World& world, Vector2 screenPoint);

    static void Describe(RecordBuilder<EventSystem>& t) { t.Field("DragThreshold", &EventSystem::DragThreshold, {0}); }

private:
    template <class F> static void Send(GameObject* target, F&& call);

    PointerEventData data;
    Handle<GameObject> pressed;
    Handle<GameObject> dragTarget;
    Handle<GameObject> hovered;
    bool dragging = false;
    bool ownsGesture = false;
};

} // namespace Engine::UI
