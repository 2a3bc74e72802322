#include "core/utils/LookAtCamera.h"

#include "engine/object/Transform.h"

namespace Tovarin::Core {

void LookAtCamera::LateUpdate() {
    // The handle of a destroyed camera reads null, so a new main camera is picked up here.
    if (!targetCam)
        targetCam = Engine::Camera::Main(GetWorld());
    Engine::Camera* cam = targetCam.Get();
    if (!cam)
        return;
    GetTransform().LookAt(cam->GetTransform().Position(), Engine::Vector3(0, 1, 0));
}

} // namespace Tovarin::Core
