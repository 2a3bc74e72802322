// A world with an event system and one canvas, a pointer a test drives frame by frame, and helpers
// that build rectangles, images and buttons under the canvas. Test code only.
#pragma once

#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/world/World.h"

#include <gtest/gtest.h>

#include <optional>

namespace Engine::Testing {

// Holds one pending action and hands it to the world's input when polled. A test sets Next and At,
// then steps the world.
class PointerScript final : public InputSource {
public:
    enum class Action { None, Down, Move, Up };
    Action Next = Action::None;
    Vector2 At{0.0f};
    void Poll(int64_t, InputState& state) override {
        if (Next == Action::Down)
            state.PointerDown(At);
        else if (Next == Action::Move)
            state.PointerMove(At);
        else if (Next == Action::Up)
            state.PointerUp(At);
        // Used up after one poll, so a press is reported once. A finger that is down stays down in
        // later frames, because no release is sent.
        Next = Action::None;
    }
};

class UITestWorld : public testing::Test {
protected:
    UITestWorld() {
        // Screen is shared state, so it is reset on both sides of a test to keep one test's size
        // or safe area out of the next.
        Screen::Reset();
        Screen::SetResolution(540, 960);
        world.SetInputSource(&pointer);
        world.CreateGameObject("EventSystem").AddComponent<UI::EventSystem>();
        GameObject& c = world.CreateGameObject("Canvas");
        canvas = &c.AddComponent<UI::Canvas>();
        c.AddComponent<UI::RectTransform>();
    }
    ~UITestWorld() override { Screen::Reset(); }

    // A null parent means the canvas. Anchors and pivot are at the lower left, so local's x and y
    // are distances from the parent's lower left corner.
    UI::RectTransform& AddRect(const char* name, Transform* parent, Engine::Rect local) {
        GameObject& go = world.CreateGameObject(name, parent ? parent : &canvas->GetTransform());
        auto& rt = go.AddComponent<UI::RectTransform>();
        rt.AnchorMin = rt.AnchorMax = {0, 0};
        rt.Pivot = {0, 0};
        rt.AnchoredPosition = {local.x, local.y};
        rt.SizeDelta = {local.width, local.height};
        return rt;
    }
    UI::Button& AddButton(const char* name, Engine::Rect local, Transform* parent = nullptr) {
        UI::RectTransform& rt = AddRect(name, parent, local);
        auto& image = rt.GetGameObject().AddComponent<UI::Image>();
        auto& button = rt.GetGameObject().AddComponent<UI::Button>();
        button.TargetGraphic = &image;
        return button;
    }
    // One frame with the pointer doing `action` at a screen point.
    void Frame(PointerScript::Action action = PointerScript::Action::None, Vector2 at = {0, 0}) {
        // Set before the step, because the input source is polled during it.
        pointer.Next = action;
        if (action != PointerScript::Action::None)
            pointer.At = at;
        // A fixed time step makes glides repeatable: 120 frames are two seconds.
        world.Step(1.0f / 60);
    }
    // Press and release fall in two separate frames, so a tap advances the world twice.
    void Tap(Vector2 at) {
        Frame(PointerScript::Action::Down, at);
        Frame(PointerScript::Action::Up, at);
    }

    World world;
    PointerScript pointer;
    UI::Canvas* canvas = nullptr;
};

} // namespace Engine::Testing
