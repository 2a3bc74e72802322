// A perspective camera that shows the same angle from the left edge of the screen to the right
// whatever the window's shape: what fits across a portrait phone fits across a tablet, and a
// taller screen shows more above and below.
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

    // Fills in a fixator that has no camera yet: the camera on the same object, and that camera's
    // present field of view as the angle to keep. One that has its camera is left as it is.
    void Reset();
    // Sets the camera's vertical field of view for the screen's present width to height ratio, once
    // per frame before drawing. Without a camera nothing happens.
    void Update() override;

    // Degrees from the top of the screen to the bottom that give hFOVInDeg degrees from side to
    // side at this width / height.
    static float CalcVertivalFOV(float hFOVInDeg, float widthOverHeight);

    static void Describe(Engine::RecordBuilder<CameraPerspectiveWidthFixator>& t) {
        t.Field("HorizontalFOV", &CameraPerspectiveWidthFixator::HorizontalFOV);
        t.Field("Cam", &CameraPerspectiveWidthFixator::Cam);
    }
};

} // namespace Tovarin::Core
