// The input side of the floating on-screen joystick: a press anywhere fixes the joystick's centre
// under the finger, and the finger's offset from it, clamped to a fixed reach, gives a direction
// and a strength from 0 to 1. It reads the engine's primary pointer every frame and raises the
// gesture's events; drawing the ring and knob is the visualizer's job, not this component's.
#pragma once

#include "core/GameSignal.h"
#include "engine/assets/Reflection.h"
#include "engine/handle/Handle.h"
#include "engine/math/Types.h"
#include "engine/object/Component.h"
#include "engine/render/Camera.h"

#include <cstdint>

namespace Tovarin::Core {

// Where the press point and the direction of the joystick's value are measured.
enum class JoystickSpace : int32_t {
    Screen = 0,  // screen pixels, x right, y up, origin lower left
    WorldXZ = 1, // x and z of the point on the ground plane y = 0 under the finger
};

class VirtualJoystick : public Engine::Behaviour {
public:
    // A press begins.
    GameSignal<> OnDown;
    // The first frame the finger lies at least DragThreshold pixels from the press point.
    GameSignal<> OnStartDrag;
    // Every later frame of the drag while the pointer is held.
    GameSignal<> OnDrag;
    // Release after a drag, after OnUp.
    GameSignal<> OnFinishDrag;
    // Release of a press.
    GameSignal<> OnUp;

    JoystickSpace Space = JoystickSpace::Screen;
    // The camera for WorldXZ; when empty at creation, the main camera.
    Engine::Handle<Engine::Camera> Cam;
    // Pixels between the press point and the finger that start a drag.
    float DragThreshold = 5;
    // Reach in pixels: a finger further away counts as at the rim.
    float JoystickSize = 200;

    // Each flag changes before the event announcing it is raised, so listeners read the new state.
    bool IsDown() const { return isDown; }
    bool IsDragging() const { return isDragging; }
    // The press point in pixels.
    Engine::Vector2 StartPosScreen() const { return startPosScreen; }
    // The finger's offset from the press point over JoystickSize, clamped to length 1.
    Engine::Vector2 CurrentNormPosScreen() const { return currentNormPosScreen; }
    // The press point in Space.
    Engine::Vector2 StartPos() const { return startPos; }
    // The unit direction from StartPos to the finger in Space, times CurrentNormPosScreen's
    // length. The four vectors keep their last held frame's values after release.
    Engine::Vector2 CurrentNormPos() const { return currentNormPos; }

    // screenPos for Screen; the ground-plane point under screenPos for WorldXZ (a ray parallel to
    // the ground gives the camera's own x and z). Another value is a std::out_of_range naming
    // the argument "space".
    Engine::Vector2 GetPosBySpace(JoystickSpace space, Engine::Vector2 screenPos) const;

    // Creation: with no camera set, the main camera of the moment.
    void Awake() override;
    // Every frame: press, hold and release of the primary pointer, in this order, all three
    // possibly in one frame. Listeners run inside this call.
    void Update() override;

    static void Describe(Engine::RecordBuilder<VirtualJoystick>& t) {
        t.Field("Space", &VirtualJoystick::Space);
        t.Field("Cam", &VirtualJoystick::Cam);
        t.Field("DragThreshold", &VirtualJoystick::DragThreshold, {0});
        // The offset is divided by it: below a pixel the values would no longer mean a reach.
        t.Field("JoystickSize", &VirtualJoystick::JoystickSize, {1});
    }

private:
    bool isDown = false;
    bool isDragging = false;
    Engine::Vector2 startPosScreen{0.0f};
    Engine::Vector2 currentNormPosScreen{0.0f};
    Engine::Vector2 startPos{0.0f};
    Engine::Vector2 currentNormPos{0.0f};
};

} // namespace Tovarin::Core

template <> struct Engine::EnumNames<Tovarin::Core::JoystickSpace> {
    static std::vector<std::pair<std::string, int>> Values() { return {{"Screen", 0}, {"WorldXZ", 1}}; }
};
