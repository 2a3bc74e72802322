// Keeps the horizontal field of view of a perspective camera the same on screens of any aspect
// ratio, so that what fits across a portrait phone fits across every screen; a narrower screen
// sees more height instead of less width.
#pragma once

#include "engine/assets/Reflection.h"
#include "engine/handle/Handle.h"
#include "engine/object/Component.h"
#include "engine/render/Camera.h"

namespace Tovarin::Core {

class CameraPerspectiveWidthFixator : public Engine::Behaviour {
public:
    // Degrees across the screen.
    float HorizontalFOV = 35;
    Engine::Handle<Engine::Camera> Cam;

    // Authoring hook, when the component is added to an object in an editing host: without a
    // camera, takes the one of its own object and copies its field of view into HorizontalFOV as
    // a starting value.
    void Reset();
    // Each frame, before the frame is drawn: the camera's vertical field of view follows the
    // screen's aspect. Does nothing without a camera.
    void Update() override;

    // The vertical field of view, in degrees, that shows hFOVInDeg degrees across a screen of
    // the given width-to-height ratio.
    static float CalcVertivalFOV(float hFOVInDeg, float aspectRatio);

    static void Describe(Engine::RecordBuilder<CameraPerspectiveWidthFixator>& t) {
        t.Field("HorizontalFOV", &CameraPerspectiveWidthFixator::HorizontalFOV);
        t.Field("Cam", &CameraPerspectiveWidthFixator::Cam);
    }
};

} // namespace Tovarin::Core
