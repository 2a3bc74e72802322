// What the player's pointer and keys did this frame. The world fills an InputState from its input
// source at the start of every frame; game code reads it through `Input`. The primary pointer is
// the mouse's left button or the first finger; positions are pixels with the origin lower left.
#pragma once

#include "engine/math/Types.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace Engine {

enum class KeyCode : uint8_t {
    None,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    Space, Return, Escape, Backspace, Tab, LeftArrow, RightArrow, UpArrow, DownArrow, F11, F1,
    Count
};

// "W", "Space", "F11", "0"... ; None for names that are not keys.
KeyCode KeyFromName(std::string_view name);
std::string_view KeyName(KeyCode key);

// Told of each change a source makes to an input state while it listens: a recorder keeps what
// reached the game. Only real changes are told (a key pressed that was up, the pointer moved), so
// making the same calls again on the same state gives the same state.
class InputObserver {
public:
    enum class PointerChange { Down, Move, Up };
    virtual ~InputObserver() = default;
    virtual void OnKey(KeyCode key, bool down) = 0;
    virtual void OnPointer(PointerChange change, Vector2 position) = 0;
};

class InputState {
public:
    // Forgets what happened during the previous frame (pressed / released edges).
    void BeginFrame();

    void SetKey(KeyCode key, bool down);
    void PointerDown(Vector2 position);
    void PointerMove(Vector2 position);
    void PointerUp(Vector2 position);

    bool GetKey(KeyCode key) const { return held[Index(key)]; }
    bool GetKeyDown(KeyCode key) const { return pressed[Index(key)]; }
    bool GetKeyUp(KeyCode key) const { return released[Index(key)]; }

    bool PointerPressed() const { return pointerPressed; }   // went down this frame
    bool PointerHeld() const { return pointerHeld; }         // is down
    bool PointerReleased() const { return pointerReleased; } // went up this frame
    Vector2 PointerPosition() const { return pointerPosition; }

    // The UI layer caught the current press (it landed on a control): from now until the frame
    // after its release, the game's view (`Input`) sees no pointer. The UI itself reads the state
    // above, which capture leaves alone.
    void CapturePointer() { pointerCaptured = true; }
    bool PointerCaptured() const { return pointerCaptured; }

    // Null (the default) to stop listening.
    void SetObserver(InputObserver* observer) { this->observer = observer; }

private:
    void MovePointerTo(Vector2 position);

    static size_t Index(KeyCode key) { return static_cast<size_t>(key); }
    static constexpr size_t KeyCount = static_cast<size_t>(KeyCode::Count);
    std::array<bool, KeyCount> held{}, pressed{}, released{};
    bool pointerPressed = false, pointerHeld = false, pointerReleased = false, pointerCaptured = false;
    Vector2 pointerPosition{0.0f};
    InputObserver* observer = nullptr;
};

// Where input comes from: a window, a script, a bot. Called once at the start of every frame.
class InputSource {
public:
    virtual ~InputSource() = default;
    virtual void Poll(int64_t frame, InputState& state) = 0;
};

// Game code's view of the current world's input. A press the UI layer caught is not seen here:
// the pointer reads as up until that gesture ends.
class Input {
public:
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool PointerPressed();
    static bool PointerHeld();
    static bool PointerReleased();
    static Vector2 PointerPosition();
    static const InputState& State();
};

} // namespace Engine
