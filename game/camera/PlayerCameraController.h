// Swaps the orbit camera between its normal view while the stickman runs and an over-the-shoulder
// view while it fires: the right-hand view after a run to its right (or before any run), the
// left-hand one after a run to its left. The swap is instant in the data; the orbit camera's
// damping makes it smooth on screen. The controller keeps no state of its own.
#pragma once

#include "engine/assets/Reflection.h"
#include "engine/handle/Handle.h"
#include "engine/math/Types.h"
#include "engine/object/Component.h"
#include "game/camera/CameraData.h"
#include "game/camera/PlayerCameraSettings.h"
#include "game/camera/ThirdPersonOrbitCamera.h"
#include "game/player/StickmanMain.h"

namespace Tovarin::Quellbrand {

class StickmanMovement;
class StickmanShooting;

class PlayerCameraController : public Engine::Behaviour {
public:
    Engine::Handle<ThirdPersonOrbitCamera> ThirdPersonCamera;
    Engine::Handle<StickmanMain> Player;
    const PlayerCameraSettings* CameraSettings = nullptr;

    // On the first frame, when the player's observers are connected: starts listening to the
    // player's start and stop of fire, for good (the listeners go with this component). A player
    // without shooting is a warning, and the camera keeps its normal view.
    void Start() override;

    // The player started firing: the shooting view and shoulder offset of the side it last ran to.
    void ShootModuleOnStartFiring();
    // The player stopped firing: the orbit camera's normal view, without a shoulder offset.
    void ShootModuleOnStopFiring();

    // The shoulder offset for a run direction (x across the screen, y always 0 from the joystick).
    Engine::Vector3 GetOffsetByDirection(Engine::Vector2 dir) const;
    // The shooting view for a run direction.
    CameraData GetDataByDirection(Engine::Vector2 dir) const;
    // The side rule: a direction within 90 degrees of (1, 0), the zero direction included, is a
    // run to the right.
    static bool IsRightDirection(Engine::Vector2 dir);

    static void Describe(Engine::RecordBuilder<PlayerCameraController>& t) {
        t.Field("ThirdPersonCamera", &PlayerCameraController::ThirdPersonCamera);
        t.Field("Player", &PlayerCameraController::Player);
        t.Field("CameraSettings", &PlayerCameraController::CameraSettings);
    }

private:
    // The player's observers, looked up at each use; null when there is no player or no such
    // observer.
    StickmanMovement* Movement() const;
    StickmanShooting* Shooting() const;
};

} // namespace Tovarin::Quellbrand
