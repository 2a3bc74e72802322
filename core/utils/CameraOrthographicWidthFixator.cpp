/*
 * Keeps size times aspect constant: with the defaults, a 3:4 screen gets 6 * 0.5625 / 0.75 = 4.5.
 */
#include "core/utils/CameraOrthographicWidthFixator.h"

namespace Tovarin::Core {

void CameraOrthographicWidthFixator::Update() {
    if (Engine::Camera* camera = Cam.Get())
        camera->OrthographicSize = DefaultSize * TargetAspect / camera->Aspect();
}

} // namespace Tovarin::Core
