/*
 * Queues key and pointer events as they arrive and replays them in order into the InputState when
 * Poll runs, so a press and release between two polls both get through. The held keys, the primary
 * pointer and its last position are updated on arrival, ahead of the replay, which lets ReleaseAll
 * queue matching releases at any moment.
 */
#include "engine/platform/PlatformInput.h"

#include <algorithm>

namespace Engine {

void PlatformInput::KeyDown(KeyCode key) {
    if (key == KeyCode::None)
        return;
    // A repeated press is queued again but held once.
    if (std::find(heldKeys.begin(), heldKeys.end(), key) == heldKeys.end())
        heldKeys.push_back(key);
    queue.push_back({Event::Kind::KeyDown, key, {}});
}

void PlatformInput::KeyUp(KeyCode key) {
    if (key == KeyCode::None)
        return;
    heldKeys.erase(std::remove(heldKeys.begin(), heldKeys.end(), key), heldKeys.end());
    queue.push_back({Event::Kind::KeyUp, key, {}});
}

void PlatformInput::PointerDown(int64_t pointer, Vector2 position) {
    if (primary)
        return;
    primary = pointer;
    lastPosition = position;
    queue.push_back({Event::Kind::PointerDown, KeyCode::None, position});
}

void PlatformInput::PointerMove(int64_t pointer, Vector2 position) {
    // With no primary pointer only the mouse may move; with one, only that pointer.
    if (primary ? *primary != pointer : pointer != MousePointer)
        return;
    lastPosition = position;
    queue.push_back({Event::Kind::PointerMove, KeyCode::None, position});
}

void PlatformInput::PointerUp(int64_t pointer, Vector2 position) {
    if (!primary || *primary != pointer)
        return;
    primary.reset();
    lastPosition = position;
    queue.push_back({Event::Kind::PointerUp, KeyCode::None, position});
}

void PlatformInput::ReleaseAll() {
    // No event brings a position here, so the release happens at the last one known.
    if (primary)
        PointerUp(*primary, lastPosition);
    // Walks a copy, because KeyUp erases from heldKeys and would invalidate the iteration.
    for (KeyCode key : std::vector<KeyCode>(heldKeys))
        KeyUp(key);
}

void PlatformInput::Poll(int64_t, InputState& state) {
    for (const Event& e : queue) {
        switch (e.What) {
        case Event::Kind::KeyDown:
            state.SetKey(e.Key, true);
            break;
        case Event::Kind::KeyUp:
            state.SetKey(e.Key, false);
            break;
        case Event::Kind::PointerDown:
            state.PointerDown(e.Position);
            break;
        case Event::Kind::PointerMove:
            state.PointerMove(e.Position);
            break;
        case Event::Kind::PointerUp:
            state.PointerUp(e.Position);
            break;
        }
    }
    queue.clear();
}

} // namespace Engine
