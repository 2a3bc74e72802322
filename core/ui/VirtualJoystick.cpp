/*
 * Turns the primary pointer into a press, drag and release gesture. The press stores the centre in
 * pixels and in Space; while held, the strength comes from the pixel offset and the direction from
 * the offset in Space. Both points go through GetPosBySpace, so they can be subtracted.
 */
#include "core/ui/VirtualJoystick.h"

#include "engine/input/Input.h"
#include "engine/math/Math.h"

#include <stdexcept>
#include <string>

namespace Tovarin::Core {

using Engine::Vector2;
using Engine::Vector3;
namespace Math = Engine::Math;

void VirtualJoystick::Awake() {
    if (!Cam)
        Cam = Engine::Camera::Main();
}

Vector2 VirtualJoystick::GetPosBySpace(JoystickSpace space, Vector2 screenPos) const {
    switch (space) {
    case JoystickSpace::Screen:
        return screenPos;
    case JoystickSpace::WorldXZ: {
        // The point sought has origin.y + t * direction.y = 0: a camera at height 10 with
        // direction.y = -0.5 gives t = 20.
        const Engine::Ray ray = Cam->ScreenPointToRay(Vector3(screenPos.x, screenPos.y, 0));
        // A ray that points away from the ground meets it behind the camera; that point is taken.
        const float t = ray.direction.y == 0 ? 0.0f : -ray.origin.y / ray.direction.y;
        const Vector3 p = ray.GetPoint(t);
        return Vector2(p.x, p.z);
    }
    }
    throw std::out_of_range("[VirtualJoystick] argument space is out of range: " +
                            std::to_string(static_cast<int32_t>(space)));
}

void VirtualJoystick::Update() {
    if (Engine::Input::PointerPressed() && !isDown) {
        const Vector2 p = Engine::Input::PointerPosition();
        startPosScreen = p;
        startPos = GetPosBySpace(Space, p);
        isDown = true;
        OnDown.Raise();
    }

    if (Engine::Input::PointerHeld() && isDown) {
        const Vector2 p = Engine::Input::PointerPosition();
        const Vector2 q = GetPosBySpace(Space, p);
        const Vector2 d = Math::ClampMagnitude(p - startPosScreen, JoystickSize);
        // With a reach of 200, a finger 50 pixels away gives length 0.25, and one 300 pixels away
        // is clamped to 200 and gives 1.
        currentNormPosScreen = d / JoystickSize;
        const Vector2 toFinger = q - startPos;
        // A finger still on the press point has no direction; the zero vector avoids dividing by a
        // zero length.
        const Vector2 u =
            Math::Magnitude(toFinger) <= 0.00001f ? Vector2(0.0f) : toFinger / Math::Magnitude(toFinger);
        currentNormPos = u * Math::Magnitude(currentNormPosScreen);
        if (isDragging) {
            OnDrag.Raise();
        } else if (Math::Distance(startPosScreen, p) >= DragThreshold) {
            isDragging = true;
            OnStartDrag.Raise();
        }
    }

    if (Engine::Input::PointerReleased() && isDown) {
        isDown = false;
        OnUp.Raise();
        if (isDragging) {
            isDragging = false;
            OnFinishDrag.Raise();
        }
    }
}

} // namespace Tovarin::Core
