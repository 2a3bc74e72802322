// The autopilot's finger: what a run, a stand and a refire do to the pointer, frame by frame.
#include "app/Autopilot.h"
#include "engine/platform/Screen.h"

#include <gtest/gtest.h>

using namespace Tovarin::Quellbrand::App;
using Engine::Vector2;

namespace {

struct Frame {
    bool Pressed, Held, Released;
    float X; // the pointer's x against the press point
};

// BeginFrame comes first, so that a press or release reported in the last frame does not carry
// over. Half of the 540 wide screen is 270, so X reads 0 at the press point and -270 while the
// pointer still rests at 0.
Frame Poll(AutopilotInput& finger, Engine::InputState& state, int64_t frame) {
    state.BeginFrame();
    finger.Poll(frame, state);
    return {state.PointerPressed(), state.PointerHeld(), state.PointerReleased(), state.PointerPosition().x - 270};
}

void ExpectFrame(const Frame& got, const Frame& want, const char* what) {
    SCOPED_TRACE(what);
    EXPECT_EQ(got.Pressed, want.Pressed);
    EXPECT_EQ(got.Held, want.Held);
    EXPECT_EQ(got.Released, want.Released);
    EXPECT_FLOAT_EQ(got.X, want.X);
}

TEST(AutopilotInput, RunsAreDragsToTheSideStandingIsLettingGoAndARefireIsANudge) {
    // The screen settings are shared by the whole program: they are reset here and again at the
    // end, so other tests do not see this size.
    Engine::Screen::Reset();
    Engine::Screen::SetResolution(540, 960);
    AutopilotInput finger;
    Engine::InputState state;
    int64_t frame = 1;
    ExpectFrame(Poll(finger, state, frame++), {false, false, false, -270}, "nothing asked: nothing pressed");

    finger.SetRun(+1);
    // Press and drag take separate frames: the press must come at 0, since the later offset is
    // measured from it.
    ExpectFrame(Poll(finger, state, frame++), {true, true, false, 0}, "the press fixes the joystick's centre");
    ExpectFrame(Poll(finger, state, frame++), {false, true, false, AutopilotInput::Reach}, "the drag to the right");
    ExpectFrame(Poll(finger, state, frame++), {false, true, false, AutopilotInput::Reach}, "held there");
    finger.SetRun(-1);
    // Turning about keeps the finger down, so there is neither a release nor a new press.
    ExpectFrame(Poll(finger, state, frame++), {false, true, false, -AutopilotInput::Reach}, "across to the left");
    finger.SetRun(0);
    ExpectFrame(Poll(finger, state, frame++), {false, false, true, -AutopilotInput::Reach}, "let go to stand");
    EXPECT_FALSE(finger.IsHeld());

    finger.Refire();
    // Busy from the request on, before a frame has been polled, until the frame that lifts the
    // finger.
    EXPECT_TRUE(finger.IsBusy());
    ExpectFrame(Poll(finger, state, frame++), {true, true, false, 0}, "refire: down");
    ExpectFrame(Poll(finger, state, frame++), {false, true, false, AutopilotInput::Nudge}, "refire: a nudge");
    ExpectFrame(Poll(finger, state, frame++), {false, false, true, AutopilotInput::Nudge}, "refire: up");
    EXPECT_FALSE(finger.IsBusy());
    Engine::Screen::Reset();
}

TEST(AutopilotInput, KeysFromTheInnerSourcePassThrough) {
    // Declared before the finger, so it outlives the finger that is given its address.
    struct Keys : Engine::InputSource {
        void Poll(int64_t, Engine::InputState& state) override { state.SetKey(Engine::KeyCode::F11, true); }
    } keys;
    AutopilotInput finger;
    finger.SetInner(&keys);
    Engine::InputState state;
    state.BeginFrame();
    finger.Poll(1, state);
    EXPECT_TRUE(state.GetKey(Engine::KeyCode::F11));
}

} // namespace
