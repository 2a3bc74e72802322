/*
 * Plays a scripted finger through a running world and checks where the visualizer puts its ring
 * and knob. Each step hands one action to the input source and runs one frame, in which the
 * joystick reads the pointer and the visualizer places the two rects. The scene is wired by hand
 * before its first frame. The tests then compare the ring's resting place with its place under a
 * press, during a drag and after the release.
 */
#include "core/ui/UIVirtialJoystickVisualizer.h"

#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/world/World.h"

#include <gtest/gtest.h>

using namespace Tovarin::Core;
using Engine::Vector2;

namespace {

// An action lasts for one poll and then falls back to None, so a later step without arguments
// makes no pointer call and a pressed finger stays held where it was.
class Finger final : public Engine::InputSource {
public:
    enum class Action { None, Down, Move, Up } Next = Action::None;
    Vector2 At{0.0f};
    void Poll(int64_t, Engine::InputState& s) override {
        if (Next == Action::Down)
            s.PointerDown(At);
        else if (Next == Action::Move)
            s.PointerMove(At);
        else if (Next == Action::Up)
            s.PointerUp(At);
        Next = Action::None;
    }
};

// A canvas at one canvas unit per pixel with the visualizer's ring resting at (540, 380).
class VisualizerTest : public testing::Test {
protected:
    VisualizerTest() {
        // The screen size is static state shared between tests, so it is reset here and again in
        // the destructor.
        Engine::Screen::Reset();
        Engine::Screen::SetResolution(1080, 1920);
        world.SetInputSource(&finger);
        world.CreateGameObject("Events").AddComponent<Engine::UI::EventSystem>();
        Engine::GameObject& c = world.CreateGameObject("Canvas");
        c.AddComponent<Engine::UI::RectTransform>();
        c.AddComponent<Engine::UI::Canvas>();
        joystick = &world.CreateGameObject("Joystick").AddComponent<VirtualJoystick>();

        Engine::GameObject& v = world.CreateGameObject("Visualizer", &c.GetTransform());
        // Kept inactive until its three references are set, so the visualizer does not become
        // active while they are still null.
        v.SetActive(false);
        v.AddComponent<Engine::UI::RectTransform>().Stretch();
        Engine::GameObject& ring = world.CreateGameObject("Ring", &v.GetTransform());
        base = &ring.AddComponent<Engine::UI::RectTransform>();
        // Anchored to the bottom middle of the stretched parent: 0.5 * 1080 gives x = 540, and the
        // offset gives y = 380.
        base->AnchorMin = base->AnchorMax = {0.5f, 0};
        base->AnchoredPosition = {0, 380};
        base->SizeDelta = {280, 280};
        Engine::GameObject& knob = world.CreateGameObject("Knob", &ring.GetTransform());
        pad = &knob.AddComponent<Engine::UI::RectTransform>();
        visualizer = &v.AddComponent<UIVirtialJoystickVisualizer>();
        visualizer->Base = base;
        visualizer->Pad = pad;
        visualizer->Joystick = joystick;
        v.SetActive(true);
        Step();
    }
    ~VisualizerTest() override { Engine::Screen::Reset(); }
    void Step(Finger::Action a = Finger::Action::None, Vector2 at = {0, 0}) {
        finger.Next = a;
        if (a != Finger::Action::None)
            finger.At = at;
        world.Step(1.0f / 60);
    }

    Engine::World world;
    Finger finger;
    VirtualJoystick* joystick = nullptr;
    Engine::UI::RectTransform* base = nullptr;
    Engine::UI::RectTransform* pad = nullptr;
    UIVirtialJoystickVisualizer* visualizer = nullptr;
};

TEST_F(VisualizerTest, ATapBelowTheThresholdLeavesTheRingAtRest) {
    Step(Finger::Action::Down, {200, 900});
    // The offset (3, 1) is about 3.2 px long, under the default threshold of 5.
    Step(Finger::Action::Move, {203, 901});
    EXPECT_FALSE(joystick->IsDragging());
    EXPECT_EQ(base->AnchoredPosition, Vector2(0, 380));
    EXPECT_EQ(pad->AnchoredPosition, Vector2(0, 0));
    Step(Finger::Action::Up, {203, 901});
    EXPECT_EQ(base->AnchoredPosition, Vector2(0, 380));
    EXPECT_TRUE(visualizer->IsShown());
}

TEST_F(VisualizerTest, ADragPutsTheRingUnderThePressAndTheKnobAtTheFingersShareOfRadius) {
    Step(Finger::Action::Down, {200, 900});
    Step(Finger::Action::Move, {300, 900}); // 100 px of a 200 px reach: half
    ASSERT_TRUE(joystick->IsDragging());
    // The move frame only starts the drag; this held frame is the first that raises a drag event.
    Step();
    EXPECT_NEAR(base->Position().x, 200, 1e-3);
    EXPECT_NEAR(base->Position().y, 900, 1e-3);
    EXPECT_NEAR(pad->AnchoredPosition.x, 50, 1e-3);
    EXPECT_NEAR(pad->AnchoredPosition.y, 0, 1e-3);
    // 600 px over a reach of 200 would be 3, but the strength stops at 1, so the knob stays at 100
    // units.
    Step(Finger::Action::Move, {200, 1500}); // far up: at the rim
    EXPECT_NEAR(pad->AnchoredPosition.y, 100, 1e-3);
    Step(Finger::Action::Up, {200, 1500});
    EXPECT_EQ(base->AnchoredPosition, Vector2(0, 380)) << "back at rest on release";
    EXPECT_EQ(pad->AnchoredPosition, Vector2(0, 0));
}

} // namespace
