/*
 * Turns an input source's key and pointer calls into state of two kinds: levels that last while
 * something is held, and edges that live until the next BeginFrame. BeginFrame has to run before a
 * frame's setters, since it wipes the edges they record. Each setter updates its fields first and
 * then tells the observer, and only of a real change. The static Input functions look up the
 * current world on each call and hide a captured pointer.
 */
#include "engine/input/Input.h"

#include "engine/world/World.h"

#include <cstring>
#include <string>

namespace Engine {

namespace {
constexpr std::string_view Names[] = {
    "None", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S",
    "T", "U", "V", "W", "X", "Y", "Z", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "Space", "Return",
    "Escape", "Backspace", "Tab", "LeftArrow", "RightArrow", "UpArrow", "DownArrow", "F11", "F1"};
// Names is indexed by KeyCode value, so its order must follow the enum; this checks the length
// only.
static_assert(std::size(Names) == static_cast<size_t>(KeyCode::Count));

// Read when there is no current world: no key held, the pointer up at the origin.
const InputState& EmptyState() {
    static InputState empty;
    return empty;
}
} // namespace

KeyCode KeyFromName(std::string_view name) {
    for (size_t i = 1; i < std::size(Names); ++i)
        if (Names[i] == name)
            return static_cast<KeyCode>(i);
    // A lower-case letter works too: 'w' is 22 past 'a', and A is 1, so it gives 23, which is W.
    if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z')
        return static_cast<KeyCode>(static_cast<size_t>(KeyCode::A) + (name[0] - 'a'));
    return KeyCode::None;
}

std::string_view KeyName(KeyCode key) {
    size_t i = static_cast<size_t>(key);
    return i < std::size(Names) ? Names[i] : "None";
}

void InputState::BeginFrame() {
    pressed.fill(false);
    released.fill(false);
    pointerPressed = false;
    pointerReleased = false;
    // On the frame of a release the capture is still set, so Input hides that release as well; it
    // ends here one frame later.
    if (!pointerHeld)
        pointerCaptured = false;
}

void InputState::SetKey(KeyCode key, bool down) {
    size_t i = Index(key);
    // A repeated call for a key already down makes no second pressed edge. Down and up within one
    // frame leave both edges set and held false.
    if (key == KeyCode::None || i >= KeyCount || held[i] == down)
        return;
    held[i] = down;
    (down ? pressed : released)[i] = true;
    if (observer)
        observer->OnKey(key, down);
}

// Compared bit for bit: an observer told of a move only when the position differs must still see
// every change that a replay has to repeat, however small.
void InputState::MovePointerTo(Vector2 position) {
    // 0.0 and -0.0 count as a move although == calls them equal, while the same NaN twice does
    // not.
    const bool isSame = std::memcmp(&position.x, &pointerPosition.x, sizeof(float)) == 0 &&
                        std::memcmp(&position.y, &pointerPosition.y, sizeof(float)) == 0;
    pointerPosition = position;
    if (observer && !isSame)
        observer->OnPointer(InputObserver::PointerChange::Move, position);
}

void InputState::PointerDown(Vector2 position) {
    // A second press while held only moves the pointer, so one gesture has one pressed edge.
    if (pointerHeld) {
        MovePointerTo(position);
        return;
    }
    pointerPosition = position;
    pointerHeld = true;
    pointerPressed = true;
    if (observer)
        observer->OnPointer(InputObserver::PointerChange::Down, position);
}

void InputState::PointerMove(Vector2 position) { MovePointerTo(position); }

void InputState::PointerUp(Vector2 position) {
    if (!pointerHeld) {
        MovePointerTo(position);
        return;
    }
    pointerPosition = position;
    pointerHeld = false;
    pointerReleased = true;
    if (observer)
        observer->OnPointer(InputObserver::PointerChange::Up, position);
}

const InputState& Input::State() {
    World* w = World::Current();
    return w ? w->GetInput() : EmptyState();
}
bool Input::GetKey(KeyCode key) { return State().GetKey(key); }
bool Input::GetKeyDown(KeyCode key) { return State().GetKeyDown(key); }
bool Input::GetKeyUp(KeyCode key) { return State().GetKeyUp(key); }
bool Input::PointerPressed() { return State().PointerPressed() && !State().PointerCaptured(); }
bool Input::PointerHeld() { return State().PointerHeld() && !State().PointerCaptured(); }
bool Input::PointerReleased() { return State().PointerReleased() && !State().PointerCaptured(); }
Vector2 Input::PointerPosition() { return State().PointerPosition(); }

} // namespace Engine
