// Keeps an object's forward axis pointing at a camera (labels and billboards that must face the
// player's view). Only the camera's position matters, not where it looks.
#pragma once

#include "engine/assets/Reflection.h"
#include "engine/handle/Handle.h"
#include "engine/object/Component.h"
#include "engine/render/Camera.h"

namespace Tovarin::Core {

class LookAtCamera : public Engine::Behaviour {
public:
    // Late in each frame, after the camera has moved: turns towards the camera with world up as
    // up. Without a camera set, takes the scene's main camera and keeps it; with none, does
    // nothing and looks again next frame.
    void LateUpdate() override;

    Engine::Camera* TargetCamera() const { return targetCam.Get(); }

    static void Describe(Engine::RecordBuilder<LookAtCamera>& t) {
        t.Field("targetCam", &LookAtCamera::targetCam);
    }

private:
    Engine::Handle<Engine::Camera> targetCam;
};

} // namespace Tovarin::Core
