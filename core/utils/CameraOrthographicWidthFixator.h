// Keeps the visible width of an orthographic camera's view the same on screens of any aspect
// ratio: the view is sized for a target aspect, and a narrower screen sees more height instead
// of less width.
#pragma once

#include "engine/assets/Reflection.h"
#include "engine/handle/Handle.h"
#include "engine/object/Component.h"
#include "engine/render/Camera.h"

namespace Tovarin::Core {

class CameraOrthographicWidthFixator : public Engine::Behaviour {
public:
    // The orthographic size (half the visible height) at the target aspect.
    float DefaultSize = 6;
    // Width over height of the screen the size is meant for: a 9:16 portrait screen.
    float TargetAspect = 9.0f / 16.0f;
    Engine::Handle<Engine::Camera> Cam;

    // Each frame, before the frame is drawn: the size becomes DefaultSize x TargetAspect / the
    // camera's aspect. Does nothing without a camera.
    void Update() override;

    static void Describe(Engine::RecordBuilder<CameraOrthographicWidthFixator>& t) {
        t.Field("DefaultSize", &CameraOrthographicWidthFixator::DefaultSize);
        t.Field("TargetAspect", &CameraOrthographicWidthFixator::TargetAspect);
        t.Field("Cam", &CameraOrthographicWidthFixator::Cam);
    }
};

} // namespace Tovarin::Core
