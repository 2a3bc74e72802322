/*
 * Drives a joystick through whole pointer gestures and checks the events it raises, its flags and
 * the vectors it reports. A test queues pointer changes in the script, and a world frame then lets
 * the joystick react to them. The fixture's listeners append to one shared list, so both the order
 * of events and the flags at each event can be compared. Most gestures are read in screen pixels;
 * a derived fixture adds a camera and reads them on the ground plane.
 */
#include "core/ui/VirtualJoystick.h"

#include "core/CoreTypes.h"
#include "core/Listener.h"
#include "engine/log/Log.h"
#include "engine/math/Math.h"
#include "engine/object/Transform.h"
#include "engine/render/Camera.h"
#include "engine/world/World.h"
#include "tests/support/PointerScript.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using Engine::Vector2;
using Tovarin::Core::JoystickSpace;
using Tovarin::Core::VirtualJoystick;

namespace {

// What a listener saw when an event was raised: its name and the joystick's flags at that moment.
struct Seen {
    std::string Event;
    bool IsDown, IsDragging;
    bool operator==(const Seen&) const = default;
};

class VirtualJoystickTest : public testing::Test {
protected:
    VirtualJoystickTest() {
        world.SetInputSource(&pointer);
        joystick = &world.CreateGameObject("Joystick").AddComponent<VirtualJoystick>();
        Record(joystick->OnDown, "Down");
        Record(joystick->OnStartDrag, "StartDrag");
        Record(joystick->OnDrag, "Drag");
        Record(joystick->OnFinishDrag, "FinishDrag");
        Record(joystick->OnUp, "Up");
    }

    // The name is captured by value because the parameter ends with this call, while the flags are
    // read only when the event fires. That is what exposes the state a listener really meets in
    // the middle of a frame.
    void Record(Tovarin::Core::GameSignal<>& event, std::string name) {
        event.AddListener(Tovarin::Core::Listener<>::Function(this, &event, [this, name] {
            seen.push_back({name, joystick->IsDown(), joystick->IsDragging()});
        }));
    }

    std::vector<std::string> Events() const {
        std::vector<std::string> names;
        for (const Seen& s : seen)
            names.push_back(s.Event);
        return names;
    }

    // Down, Move and Up each queue one change and run the frame that takes it. A test that needs
    // two changes within one frame calls the pointer script directly and then Frame once.
    void Frame() { world.Step(1.0f / 60.0f); }
    void Down(Vector2 p) { pointer.Down(p), Frame(); }
    void Move(Vector2 p) { pointer.Move(p), Frame(); }
    void Up(Vector2 p) { pointer.Up(p), Frame(); }

    Engine::World world;
    Engine::Testing::PointerScript pointer;
    VirtualJoystick* joystick = nullptr;
    std::vector<Seen> seen;
};

void ExpectNear(Vector2 actual, Vector2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
}

TEST_F(VirtualJoystickTest, TheDefaultsAreTheDocumentedOnes) {
    EXPECT_EQ(joystick->Space, JoystickSpace::Screen);
    EXPECT_EQ(joystick->DragThreshold, 5);
    EXPECT_EQ(joystick->JoystickSize, 200);
    EXPECT_FALSE(joystick->IsDown());
    EXPECT_FALSE(joystick->IsDragging());
}

TEST_F(VirtualJoystickTest, ATapShorterThanTheThresholdRaisesOnlyDownAndUp) {
    Down({100, 100});
    Move({103, 102});
    // Both moves stay under 5 px from the press: (3, 2) is about 3.6 long and this one is 4.9. The
    // distance is measured from the press point, not added up along the path.
    Move({104.9f, 100});
    EXPECT_FALSE(joystick->IsDragging());
    Up({104.9f, 100});
    EXPECT_EQ(Events(), (std::vector<std::string>{"Down", "Up"}));
    EXPECT_FALSE(joystick->IsDown());
}

TEST_F(VirtualJoystickTest, APressAndReleaseWithinOneFrameIsATap) {
    // Both changes are queued before the single frame, so the press has to be reported even though
    // the pointer is already up when the frame ends.
    pointer.Down({50, 60});
    pointer.Up({50, 60});
    Frame();
    EXPECT_EQ(Events(), (std::vector<std::string>{"Down", "Up"}));
    EXPECT_FALSE(joystick->IsDown());
}

TEST_F(VirtualJoystickTest, TheFirstFrameAtTheThresholdStartsTheDragAndTheNextOneDrags) {
    Down({100, 100});
    // The offset (3, 4) has length 5, so reaching the threshold is enough and it need not be
    // passed. The starting frame raises StartDrag without a Drag; Drag begins one frame later.
    Move({103, 104}); // exactly 5 pixels away
    EXPECT_EQ(Events(), (std::vector<std::string>{"Down", "StartDrag"}));
    EXPECT_TRUE(joystick->IsDragging());
    Frame(); // held where it is
    EXPECT_EQ(Events(), (std::vector<std::string>{"Down", "StartDrag", "Drag"}));
    Move({100, 100}); // back at the press point: no dead zone, the drag goes on at zero
    EXPECT_EQ(Events().back(), "Drag");
    ExpectNear(joystick->CurrentNormPosScreen(), {0, 0});
}

TEST_F(VirtualJoystickTest, ReleaseAfterADragRaisesUpThenFinishWithTheFlagsAlreadyCleared) {
    Down({100, 100});
    Move({150, 100});
    Move({160, 100});
    // Dropping what came before leaves just the events of the release frame to compare.
    seen.clear();
    Up({160, 100});
    // Up is raised while IsDragging is still true, so its listeners can tell the end of a drag
    // from a tap. By FinishDrag both flags are false.
    EXPECT_EQ(seen, (std::vector<Seen>{{"Up", false, true}, {"FinishDrag", false, false}}));
}

TEST_F(VirtualJoystickTest, ThePressFrameGivesZeroAndTheVectorsSurviveTheRelease) {
    Down({200, 300});
    ExpectNear(joystick->StartPosScreen(), {200, 300});
    ExpectNear(joystick->StartPos(), {200, 300});
    ExpectNear(joystick->CurrentNormPosScreen(), {0, 0});
    ExpectNear(joystick->CurrentNormPos(), {0, 0});

    Move({250, 300});
    Move({260, 300});
    // Starts at a value this drag does not produce, so the check below fails if the listener is
    // not called.
    Vector2 atFinish{-1.0f};
    joystick->OnFinishDrag.AddListener(
        Tovarin::Core::Listener<>::Function(this, &atFinish, [&] { atFinish = joystick->CurrentNormPos(); }));
    pointer.Move({400, 500}); // the release frame's position is not a held frame
    // The last held frame was at x = 260, which gives (260 - 200) / 200 = 0.3. Had the release
    // position counted, the offset (200, 200) would have been clamped to about (0.71, 0.71).
    Up({400, 500});
    ExpectNear(atFinish, {0.3f, 0});
    ExpectNear(joystick->CurrentNormPosScreen(), {0.3f, 0});
    ExpectNear(joystick->StartPosScreen(), {200, 300});

    Frame();
    Frame();
    ExpectNear(joystick->CurrentNormPos(), {0.3f, 0});
    Down({10, 20}); // only the next press replaces them
    ExpectNear(joystick->StartPosScreen(), {10, 20});
    ExpectNear(joystick->CurrentNormPos(), {0, 0});
}

// Offset is in pixels from the press point; Expected is that offset divided by the reach of 200,
// with its length limited to 1.
struct ReachCase {
    Vector2 Offset;
    Vector2 Expected;
};

class JoystickReach : public VirtualJoystickTest, public testing::WithParamInterface<ReachCase> {};

TEST_P(JoystickReach, TheOffsetIsClampedToTheReachAndScaledByIt) {
    Down({270, 480});
    // One move is enough, since the frame that starts the drag already updates the vector.
    Move(Vector2(270, 480) + GetParam().Offset);
    ExpectNear(joystick->CurrentNormPosScreen(), GetParam().Expected);
    // In screen space the value itself has the same direction and length.
    ExpectNear(joystick->CurrentNormPos(), GetParam().Expected);
}

// The limit applies to the length and not to each axis. For (360, 480), dividing by 200 gives
// (1.8, 2.4) with length 3, which comes back to (0.6, 0.8); limiting each axis would give (1, 1)
// and turn the direction.
INSTANTIATE_TEST_SUITE_P(VirtualJoystickTest, JoystickReach,
                         testing::Values(ReachCase{{100, 0}, {0.5f, 0}}, ReachCase{{200, 0}, {1, 0}},
                                         ReachCase{{450, 0}, {1, 0}}, ReachCase{{-50, 0}, {-0.25f, 0}},
                                         ReachCase{{0, 120}, {0, 0.6f}},            // straight up: x stays 0
                                         ReachCase{{360, 480}, {0.6f, 0.8f}},       // 600 px away: the rim
                                         ReachCase{{-120, -160}, {-0.6f, -0.8f}})); // 200 px: the rim too

TEST_F(VirtualJoystickTest, ANewPressIsIgnoredUntilTheGestureIsReleased) {
    Down({100, 100});
    Move({120, 100});
    pointer.Down({300, 300}); // a held pointer reports no second press
    Frame();
    ExpectNear(joystick->StartPosScreen(), {100, 100});
    // The frame with the extra press still counts as a held frame of the first gesture, hence the
    // Drag and no second Down.
    EXPECT_EQ(Events(), (std::vector<std::string>{"Down", "StartDrag", "Drag"}));
}

class WorldPlaneJoystick : public VirtualJoystickTest {
protected:
    WorldPlaneJoystick() {
        // Looking straight down from 10 units up, world +z at the top of the screen.
        Engine::GameObject& go = world.CreateGameObject("Camera");
        go.GetTransform().SetPosition({3, 10, -2});
        go.GetTransform().SetEulerAngles({90, 0, 0});
        camera = &go.AddComponent<Engine::Camera>();
        joystick->Space = JoystickSpace::WorldXZ;
        // Set by hand because the base fixture made the joystick before this camera existed.
        joystick->Cam = camera;
    }
    Engine::Camera* camera = nullptr;
};

TEST_F(WorldPlaneJoystick, TheDirectionComesFromTheGroundAndTheStrengthFromTheScreen) {
    const Vector2 centre(camera->PixelWidth() * 0.5f, camera->PixelHeight() * 0.5f);
    // The ray through the middle of the screen goes straight down from (3, 10, -2), so it meets
    // the ground at x = 3, z = -2. The result carries world z in its y component.
    ExpectNear(joystick->GetPosBySpace(JoystickSpace::WorldXZ, centre), {3, -2});

    Down(centre);
    ExpectNear(joystick->StartPos(), {3, -2});
    Move(centre + Vector2(50, 0));
    // The length is 50 / 200 = 0.25, whatever distance the drag covers on the ground. The
    // direction is worked out from ground points, so x gets a small margin and the length is
    // checked on its own.
    EXPECT_GT(joystick->CurrentNormPos().x, 0.99f * 0.25f);
    EXPECT_NEAR(joystick->CurrentNormPos().y, 0, 1e-4f);
    EXPECT_NEAR(Engine::Math::Magnitude(joystick->CurrentNormPos()), 0.25f, 1e-5f);

    // Up on the screen is world +z here, so 100 / 200 = 0.5 shows up in y.
    Move(centre + Vector2(0, 100));
    EXPECT_NEAR(joystick->CurrentNormPos().x, 0, 1e-4f);
    EXPECT_NEAR(joystick->CurrentNormPos().y, 0.5f, 1e-4f);
}

TEST_F(WorldPlaneJoystick, ARayAlongTheGroundMapsToTheCamerasOwnPoint) {
    camera->GetTransform().SetPosition({1, 0, 2});
    // At height 0 and looking level, the middle ray runs within the ground plane and has no single
    // crossing point. The expected value is read from the ray's origin instead of being written
    // out as (1, 2).
    camera->GetTransform().SetEulerAngles({0, 0, 0});
    const Vector2 centre(camera->PixelWidth() * 0.5f, camera->PixelHeight() * 0.5f);
    const Vector2 p = joystick->GetPosBySpace(JoystickSpace::WorldXZ, centre);
    const Engine::Ray ray = camera->ScreenPointToRay({centre.x, centre.y, 0});
    ExpectNear(p, {ray.origin.x, ray.origin.z});
}

TEST_F(VirtualJoystickTest, TheMainCameraIsTakenAtCreationWhenNoneIsSet) {
    Engine::GameObject& go = world.CreateGameObject("Main");
    go.SetTag(Engine::Camera::MainCameraTag);
    Engine::Camera& main = go.AddComponent<Engine::Camera>();
    // Created after the tagged camera, so it finds one; the fixture's joystick came first and
    // keeps its null camera.
    auto& other = world.CreateGameObject("Joystick2").AddComponent<VirtualJoystick>();
    EXPECT_EQ(other.Cam.Get(), &main);
    EXPECT_EQ(joystick->Cam.Get(), nullptr) << "created before there was a camera";
}

TEST_F(VirtualJoystickTest, AnUnknownSpaceFailsEveryPressBeforeItBegins) {
    EXPECT_THROW(joystick->GetPosBySpace(static_cast<JoystickSpace>(7), {1, 2}), std::out_of_range);
    // EXPECT_THROW does not show the message, so a second call catches the exception to check that
    // it names the setting and the bad value.
    try {
        joystick->GetPosBySpace(static_cast<JoystickSpace>(7), {1, 2});
    } catch (const std::out_of_range& e) {
        EXPECT_NE(std::string(e.what()).find("space"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("7"), std::string::npos) << e.what();
    }

    // Within a frame the exception does not leave the world's step but ends up in the log, so the
    // capture has to exist before the press. No flag is set and no event is raised, and the later
    // move and release find no gesture to continue.
    Engine::LogCapture log;
    joystick->Space = static_cast<JoystickSpace>(7);
    Down({100, 100});
    Move({150, 100});
    Up({150, 100});
    EXPECT_FALSE(joystick->IsDown());
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "space"));
}

TEST_F(VirtualJoystickTest, ScreenSpaceNeedsNoCamera) {
    EXPECT_EQ(joystick->Cam.Get(), nullptr);
    // The screen's corner is a valid press point like any other: 40 / 200 gives 0.2.
    Down({0, 0});
    Move({0, 40});
    ExpectNear(joystick->CurrentNormPos(), {0, 0.2f});
}

} // namespace
