#include "core/utils/CameraPerspectiveWidthFixator.h"

#include "engine/math/Math.h"

#include <cmath>

namespace Tovarin::Core {

void CameraPerspectiveWidthFixator::Reset() {
    if (Cam)
        return;
    Cam = GetComponent<Engine::Camera>();
    if (Engine::Camera* camera = Cam.Get())
        HorizontalFOV = camera->FieldOfView;
}

void CameraPerspectiveWidthFixator::Update() {
    if (Engine::Camera* camera = Cam.Get())
        camera->FieldOfView = CalcVertivalFOV(HorizontalFOV, camera->Aspect());
}

float CameraPerspectiveWidthFixator::CalcVertivalFOV(float hFOVInDeg, float widthOverHeight) {
    using Engine::Math::Deg2Rad;
    using Engine::Math::Rad2Deg;
    // Half the screen's width and half its height seen at the same distance: their tangents differ
    // by the width to height ratio.
    return 2 * std::atan(std::tan(hFOVInDeg * Deg2Rad * 0.5f) / widthOverHeight) * Rad2Deg;
}

} // namespace Tovarin::Core
