// The game's camera: late in every frame it faces a fixed look pivot, turns a further horizontal
// angle, and moves to a point behind and above the followed object, on the far side of it from
// the pivot, shifted ahead along the object's predicted motion. The turn and the move are damped,
// so a change of view (another CameraData, a shoulder offset) becomes a smooth camera move.
#pragma once

#include "engine/assets/Reflection.h"
#include "engine/handle/Handle.h"
#include "engine/math/Types.h"
#include "engine/object/Component.h"
#include "engine/render/Camera.h"
#include "game/camera/CameraData.h"
#include "game/camera/CameraFollowTarget.h"
#include "game/camera/ThirdPersonCameraSettings.h"

namespace Tovarin::Quellbrand {

class ThirdPersonOrbitCamera : public Engine::Behaviour {
public:
    // The camera updates only while this is true.
    bool IsMoving = true;
    // The camera itself; the placement does not depend on it.
    Engine::Handle<Engine::Camera> Cam;
    Engine::Handle<CameraFollowTarget> FollowTarget;
    // The point the camera looks at.
    Engine::Handle<Engine::GameObject> LookPivot;
    // The normal view; required.
    const ThirdPersonCameraSettings* CamSettings = nullptr;
    // The current view. Others may replace it at any time; it takes effect at the next late frame
    // and the damping carries over, so the camera does not jump.
    CameraData Data;
    // The damped horizontal angle, degrees.
    float LocalHorAngle = 0;
    // Extra offset in the camera's own axes (a shoulder offset while the stickman fires).
    Engine::Vector3 LocalOffset{0.0f};

    // Height of the camera above the followed object, before offsets.
    float TargetHeightY() const;
    // Horizontal distance from the followed object, before offsets.
    float TargetDistXZ() const;

    // On creation: the current view becomes the settings' normal view. Without settings that is
    // an error, and the camera stays where it is.
    void Awake() override;
    // Late in each frame, after everything that moves the followed object (its update, root
    // motion) has run.
    void LateUpdate() override;

    // One damped step of the turn and the move by the frame's delta. Does nothing while IsMoving
    // is false, without a follow target, look pivot or settings, or in a frame in which no game
    // time passed.
    void UpdateMovement();
    void StartMovement() { IsMoving = true; }
    void StopMovement() { IsMoving = false; }

    // The follow target's predicted motion over Data.ExtrapolateTime, scaled per camera axis by
    // Data.ExtrapolationFactor, in world axes.
    Engine::Vector3 GetExtrapolation() const;
    // LocalOffset turned into world axes, plus Data.Offset.
    Engine::Vector3 GetOffset() const;

    static void Describe(Engine::RecordBuilder<ThirdPersonOrbitCamera>& t) {
        t.Field("IsMoving", &ThirdPersonOrbitCamera::IsMoving);
        t.Field("Cam", &ThirdPersonOrbitCamera::Cam);
        t.Field("FollowTarget", &ThirdPersonOrbitCamera::FollowTarget);
        t.Field("LookPivot", &ThirdPersonOrbitCamera::LookPivot);
        t.Field("CamSettings", &ThirdPersonOrbitCamera::CamSettings);
    }

private:
    Engine::Vector3 posSmoothVelocity{0.0f};
    float horAngleSmoothVelocity = 0;
};

} // namespace Tovarin::Quellbrand
