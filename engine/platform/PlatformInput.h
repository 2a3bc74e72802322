// Input from the desktop window: keys, the mouse and touch fingers, queued as the platform's
// events arrive and handed to the world at the start of the next frame. Only one pointer is the
// primary pointer at a time: the first one to go down (the mouse's left button or a finger) owns
// it until it goes up, and every other finger is ignored meanwhile.
#pragma once

#include "engine/input/Input.h"
#include "engine/math/Types.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace Engine {

class PlatformInput final : public InputSource {
public:
    // The mouse's id among the fingers' ids (which the platform numbers from 0 up).
    static constexpr int64_t MousePointer = -1;

    void KeyDown(KeyCode key);
    void KeyUp(KeyCode key);
    // Positions are pixels with the origin at the lower left.
    void PointerDown(int64_t pointer, Vector2 position);
    // The mouse also moves while no button is held (the pointer position follows it); a finger
    // moves only while it is the primary pointer.
    void PointerMove(int64_t pointer, Vector2 position);
    void PointerUp(int64_t pointer, Vector2 position);
    // The window lost the keyboard and the mouse: whatever is held is let go.
    void ReleaseAll();

    void Poll(int64_t frame, InputState& state) override;

private:
    struct Event {
        enum class Kind { KeyDown, KeyUp, PointerDown, PointerMove, PointerUp } What;
        KeyCode Key = KeyCode::None;
        Vector2 Position{0.0f};
    };
    std::vector<Event> queue;
    std::optional<int64_t> primary;
    std::vector<KeyCode> heldKeys;
    Vector2 lastPosition{0.0f};
};

} // namespace Engine
