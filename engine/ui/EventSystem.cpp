/*
 * Turns the frame's pointer state into callbacks on UI objects. Update lays out the canvases,
 * finds the topmost graphic under the pointer and walks up from it to an object that takes the
 * event. Hover, press, drag and release follow in that order, sharing one event record and handles
 * to the hovered, pressed and dragged objects. The press and drag targets are chosen when the
 * pointer goes down and kept until release, except that a drag can take the gesture away from the
 * pressed object.
 */
#include "engine/ui/EventSystem.h"

#include "engine/ui/Graphic.h"
#include "engine/world/World.h"

#include <cmath>

namespace Engine::UI {

namespace {

// LayoutAll and RaycastTop both hand this one list to Collect, so its contents count only until
// the next such call.
std::vector<Canvas*>& Canvases() {
    static std::vector<Canvas*> list; // reused every frame
    return list;
}

// Returns the nearest object, starting with the given one, that has a behaviour catching the
// pointer, so a touch on a button's label reaches the button. Enabled() is not asked here but in
// Send: a disabled behaviour can still end the search, and nothing above it then gets the event.
GameObject* HandlerOf(GameObject* object) {
    for (GameObject* go = object; go; go = go->ParentObject())
        for (const auto& c : go->Components())
            if (auto* b = dynamic_cast<UIBehaviour*>(c.get()); b && !b->IsDestroyed() && b->CatchesPointer())
                return go;
    return nullptr;
}

// Searched apart from the pointer handler, so a drag that starts on a button can go to a scroll
// view above it.
GameObject* DragHandlerOf(GameObject* object) {
    for (GameObject* go = object; go; go = go->ParentObject())
        for (const auto& c : go->Components())
            if (auto* b = dynamic_cast<UIBehaviour*>(c.get()); b && !b->IsDestroyed() && b->CatchesDrag())
                return go;
    return nullptr;
}

} // namespace

void EventSystem::LayoutAll(World& world) {
    Canvas::Collect(world, Canvases());
    for (Canvas* c : Canvases())
        c->Rebuild();
}

const Canvas::Entry* EventSystem::RaycastTop(World& world, Vector2 p) {
    Canvas::Collect(world, Canvases());
    const auto& list = Canvases();
    // Collect lists canvases in drawing order, so going backwards asks the one drawn last, and so
    // on top, first.
    for (size_t i = list.size(); i-- > 0;)
        if (const Canvas::Entry* e = list[i]->Raycast(p))
            return e;
    return nullptr;
}

GameObject* EventSystem::PointerTarget(World& world, Vector2 p) {
    const Canvas::Entry* e = RaycastTop(world, p);
    return e ? HandlerOf(&e->Target->GetGameObject()) : nullptr;
}

template <class F> void EventSystem::Send(GameObject* target, F&& call) {
    if (!target)
        return;
    // A handle per receiver: a callback may destroy the object or its siblings.
    Handle<GameObject> keep(target);
    // The count is taken once, so components added by a callback miss this event. The current size
    // is checked as well, since a callback may also shrink the list.
    const size_t n = target->Components().size();
    for (size_t i = 0; i < n && keep.Get() && i < target->Components().size(); ++i)
        if (auto* b = dynamic_cast<UIBehaviour*>(target->Components()[i].get());
            b && !b->IsDestroyed() && b->CatchesPointer() && b->Enabled())
            call(*b);
}

void EventSystem::Update() {
    World& world = GetWorld();
    // Every hit test below reads the result of the last layout pass, so this comes first.
    LayoutAll(world);
    InputState& input = world.MutableInput();
    const Vector2 p = input.PointerPosition();
    // Must be taken before Position is overwritten, as it is the movement since the previous
    // update.
    data.Delta = p - data.Position;
    data.Position = p;

    GameObject* under = PointerTarget(world, p);
    data.PointerEnter = under;
    if (hovered.Get() != under) {
        Send(hovered.Get(), [&](UIBehaviour& b) { b.OnPointerExit(data); });
        hovered = under;
        Send(under, [&](UIBehaviour& b) { b.OnPointerEnter(data); });
    }

    if (input.PointerPressed()) {
        // Any graphic that catches the ray claims the gesture, even when no object above it
        // handles the pointer. The claim lasts until release, so the pointer stays captured each
        // frame even after sliding off the UI.
        ownsGesture = RaycastTop(world, p) != nullptr;
        if (ownsGesture)
            input.CapturePointer();
        data.PressPosition = p;
        data.Dragging = false;
        dragging = false;
        pressed = under;
        const Canvas::Entry* top = RaycastTop(world, p);
        dragTarget = top ? DragHandlerOf(&top->Target->GetGameObject()) : nullptr;
        data.PointerPress = under;
        Send(under, [&](UIBehaviour& b) { b.OnPointerDown(data); });
        // A scroll view under a button also hears the finger go down (a glide stops).
        if (GameObject* d = dragTarget.Get(); d && d != under)
            Send(d, [&](UIBehaviour& b) { b.OnPointerDown(data); });
    } else if (input.PointerHeld() && ownsGesture) {
        input.CapturePointer();
    }

    if (input.PointerHeld() && (pressed.Get() || dragTarget.Get())) {
        const Vector2 d = p - data.PressPosition;
        // Measured in a straight line from the press point, not from the last frame: 30 across and
        // 40 up count as 50.
        if (!dragging && std::sqrt(d.x * d.x + d.y * d.y) >= DragThreshold) {
            dragging = true;
            data.Dragging = true;
            // When the same object takes both press and drag, as a slider may, it keeps the press
            // and can still be clicked on release.
            GameObject* target = dragTarget.Get();
            if (GameObject* was = pressed.Get(); target && was && was != target) {
                // The gesture is the scroll view's now: the button under the finger lets go.
                Send(was, [&](UIBehaviour& b) { b.OnPointerUp(data); });
                // With no pressed object left, the release sends neither a second OnPointerUp nor
                // a click.
                pressed = nullptr;
                data.PointerPress = nullptr;
            }
            Send(target, [&](UIBehaviour& b) { b.OnBeginDrag(data); });
        }
        // Also runs in the frame the drag begins, after OnBeginDrag. A pointer held still sends
        // nothing.
        if (dragging && (data.Delta.x != 0 || data.Delta.y != 0))
            Send(dragTarget.Get(), [&](UIBehaviour& b) { b.OnDrag(data); });
    }

    if (input.PointerReleased()) {
        GameObject* target = pressed.Get();
        data.PointerPress = target;
        Send(target, [&](UIBehaviour& b) { b.OnPointerUp(data); });
        // OnPointerUp may have destroyed the target, so the handle is asked again before the
        // click. Letting go over a different target gives no click.
        if (target && pressed.Get() && PointerTarget(world, p) == target)
            Send(target, [&](UIBehaviour& b) { b.OnPointerClick(data); });
        if (dragging)
            Send(dragTarget.Get(), [&](UIBehaviour& b) { b.OnEndDrag(data); });
        pressed = nullptr;
        dragTarget = nullptr;
        dragging = false;
        data.Dragging = false;
        data.PointerPress = nullptr;
        ownsGesture = false;
    }
}

// Forgets the gesture silently: no up, exit or end-of-drag callback is sent.
void EventSystem::OnDisable() {
    pressed = nullptr;
    dragTarget = nullptr;
    hovered = nullptr;
    dragging = false;
    ownsGesture = false;
}

} // namespace Engine::UI
