// The over-the-shoulder views the camera takes while the stickman fires: one for each side it
// last ran to, each with a shoulder offset in the camera's own axes.
#pragma once

#include "engine/assets/Reflection.h"
#include "engine/assets/SettingsAsset.h"
#include "engine/math/Types.h"
#include "game/camera/CameraData.h"

namespace Tovarin::Quellbrand {

class PlayerCameraSettings : public Engine::SettingsAsset {
public:
    Engine::Vector3 FireOffsetRight{0.0f};
    Engine::Vector3 FireOffsetLeft{0.0f};
    CameraData ShootRight;
    CameraData ShootLeft;

    static void Describe(Engine::RecordBuilder<PlayerCameraSettings>& t) {
        t.Field("FireOffsetRight", &PlayerCameraSettings::FireOffsetRight);
        t.Field("FireOffsetLeft", &PlayerCameraSettings::FireOffsetLeft);
        t.Field("ShootRight", &PlayerCameraSettings::ShootRight);
        t.Field("ShootLeft", &PlayerCameraSettings::ShootLeft);
    }
};

} // namespace Tovarin::Quellbrand
