// The orbit camera's normal view, shared by every level's camera that names the asset. The camera
// starts with it and returns to it whenever nothing asks for another view.
#pragma once

#include "engine/assets/Reflection.h"
#include "engine/assets/SettingsAsset.h"
#include "game/camera/CameraData.h"

namespace Tovarin::Quellbrand {

class ThirdPersonCameraSettings : public Engine::SettingsAsset {
public:
    CameraData Data;

    static void Describe(Engine::RecordBuilder<ThirdPersonCameraSettings>& t) {
        t.Field("Data", &ThirdPersonCameraSettings::Data);
    }
};

} // namespace Tovarin::Quellbrand
