/*
 * Feeds pointer and key events to a PlatformInput and checks what reaches an InputState once a
 * frame has been polled. Events only queue up until Frame is called, so each test sends a batch,
 * runs a frame and then reads the state. Presses and releases show for a single frame, while held
 * buttons and the position carry over.
 */
#include "engine/platform/PlatformInput.h"

#include "tests/engine/math/MathAssertions.h"

#include <gtest/gtest.h>

using namespace Engine;
using Engine::Testing::Near;

namespace {

class PlatformInputTest : public testing::Test {
protected:
    // One frame: what arrived since the last one reaches the state.
    void Frame() {
        // The new frame begins before the poll, so the last frame's presses and releases do not
        // linger beside the new ones.
        state.BeginFrame();
        input.Poll(frame++, state);
    }
    PlatformInput input;
    InputState state;
    int64_t frame = 0;
};

TEST_F(PlatformInputTest, ASecondFingerIsIgnoredWhileTheFirstIsDown) {
    input.PointerDown(7, {100, 200});
    Frame();
    EXPECT_TRUE(state.PointerPressed());
    EXPECT_TRUE(Near(state.PointerPosition(), {100, 200}));

    input.PointerDown(8, {400, 50});
    input.PointerMove(8, {410, 60});
    input.PointerMove(7, {120, 210});
    Frame();
    // Finger 7 is still down from the frame before: it counts as held, but no longer as newly
    // pressed.
    EXPECT_FALSE(state.PointerPressed());
    EXPECT_TRUE(state.PointerHeld());
    EXPECT_TRUE(Near(state.PointerPosition(), {120, 210}));

    input.PointerUp(8, {410, 60});
    Frame();
    EXPECT_TRUE(state.PointerHeld()) << "the second finger lifting does not end the first one's press";

    input.PointerUp(7, {130, 220});
    Frame();
    EXPECT_TRUE(state.PointerReleased());
    EXPECT_FALSE(state.PointerHeld());

    // With the first finger up, the next finger down is the primary pointer.
    input.PointerDown(8, {50, 60});
    Frame();
    EXPECT_TRUE(state.PointerPressed());
    EXPECT_TRUE(Near(state.PointerPosition(), {50, 60}));
}

TEST_F(PlatformInputTest, TheMouseMovesThePointerWithoutAPressButFingersDoNot) {
    input.PointerMove(PlatformInput::MousePointer, {30, 40});
    input.PointerMove(3, {300, 400});
    Frame();
    EXPECT_FALSE(state.PointerHeld());
    // The finger's move came later, yet the mouse's position stands, because finger 3 was never
    // put down.
    EXPECT_TRUE(Near(state.PointerPosition(), {30, 40}));

    // A click inside one frame is both a press and a release.
    input.PointerDown(PlatformInput::MousePointer, {31, 41});
    input.PointerUp(PlatformInput::MousePointer, {31, 41});
    Frame();
    EXPECT_TRUE(state.PointerPressed());
    EXPECT_TRUE(state.PointerReleased());
    EXPECT_FALSE(state.PointerHeld());
}

TEST_F(PlatformInputTest, LosingTheWindowLetsGoOfWhatIsHeld) {
    input.KeyDown(KeyCode::W);
    input.PointerDown(PlatformInput::MousePointer, {10, 10});
    input.PointerMove(PlatformInput::MousePointer, {15, 12});
    Frame();
    EXPECT_TRUE(state.GetKey(KeyCode::W));
    EXPECT_TRUE(state.PointerHeld());

    // Acts like an event: the releases show only after the next frame.
    input.ReleaseAll();
    Frame();
    EXPECT_TRUE(state.GetKeyUp(KeyCode::W));
    EXPECT_FALSE(state.GetKey(KeyCode::W));
    EXPECT_TRUE(state.PointerReleased());
    // The release happens at the last known position, not at (10, 10) where the press began.
    EXPECT_TRUE(Near(state.PointerPosition(), {15, 12}));

    input.ReleaseAll();
    Frame();
    EXPECT_FALSE(state.PointerReleased()) << "nothing was held any more";
}

} // namespace
