/*
 * Works out each frame where the camera should stand and moves it there by a damped step. The
 * order in UpdateMovement matters: the turn comes first because the look-ahead and the shoulder
 * offset are converted through the camera's own axes, and the position is set last. The two
 * smoothing velocities must survive from frame to frame, since they carry the motion through a
 * change of view.
 */
#include "game/camera/ThirdPersonOrbitCamera.h"

#include "engine/log/Log.h"
#include "engine/math/Math.h"
#include "engine/object/Transform.h"
#include "engine/time/Time.h"

#include <cmath>

namespace Tovarin::Quellbrand {

using Engine::Vector3;
namespace Math = Engine::Math;

// Distance is the slanted line to the object and VertAngle its elevation: 6 units at 40 degrees
// give a height of about 3.86 here and a horizontal distance of about 4.60 in TargetDistXZ.
float ThirdPersonOrbitCamera::TargetHeightY() const {
    return Data.Distance * std::sin(Data.VertAngle * Math::Deg2Rad);
}

float ThirdPersonOrbitCamera::TargetDistXZ() const {
    return Data.Distance * std::cos(Data.VertAngle * Math::Deg2Rad);
}

void ThirdPersonOrbitCamera::Awake() {
    if (!CamSettings) {
        Engine::Log::Error("[ThirdPersonOrbitCamera] on '" + GetGameObject().Path() +
                           "' has no CamSettings: the camera stays where it is");
        return;
    }
    Data = CamSettings->Data;
}

void ThirdPersonOrbitCamera::LateUpdate() { UpdateMovement(); }

void ThirdPersonOrbitCamera::UpdateMovement() {
    const CameraFollowTarget* target = FollowTarget.Get();
    const Engine::GameObject* pivot = LookPivot.Get();
    if (!target || !pivot || !CamSettings || !IsMoving)
        return;
    // The damping divides by the delta: a paused frame leaves the camera as it is.
    const float dt = Engine::Time::DeltaTime();
    if (!(dt > 0))
        return;

    LocalHorAngle = Math::SmoothDamp(LocalHorAngle, Data.HorAngle, horAngleSmoothVelocity,
                                     Data.HorAngleSmoothTime, Math::Infinity, dt);

    // Turning first means the camera looks at the pivot from where it stood last frame, and the
    // prediction and offsets below use this frame's axes.
    Engine::Transform& t = GetTransform();
    const Vector3 pivotPosition = pivot->GetTransform().Position();
    t.LookAt(pivotPosition, Vector3(0, 1, 0));
    t.Rotate(Vector3(0, LocalHorAngle, 0), Engine::Space::Self);

    // Points from the object to the pivot, so subtracting it puts the camera on the far side. With
    // the object at the origin and the pivot at (0, 0, 10), the default view's goal is about (0,
    // 2.86, -4.60) without look-ahead or shoulder offset; the -1 in Data.Offset lowers the height.
    const Vector3 dir = Math::Normalize(pivotPosition - target->Position());
    const Vector3 base = target->GetTransform().Position() + GetExtrapolation();
    const Vector3 goal = base - dir * TargetDistXZ() + Vector3(0, 1, 0) * TargetHeightY() + GetOffset();
    t.SetPosition(
        Math::SmoothDamp(t.Position(), goal, posSmoothVelocity, Data.PositionSmoothTime, Math::Infinity, dt));
}

Vector3 ThirdPersonOrbitCamera::GetExtrapolation() const {
    const CameraFollowTarget* target = FollowTarget.Get();
    if (!target)
        return Vector3(0.0f);
    const Engine::Transform& t = GetTransform();
    // The factors belong to the camera's axes, so the motion goes into them and back. With the
    // default factors, 4 units along the camera's z become 2.
    const Vector3 local = t.InverseTransformDirection(target->PredictionOffset(Data.ExtrapolateTime));
    return t.TransformDirection(Math::Scale(local, Data.ExtrapolationFactor));
}

Vector3 ThirdPersonOrbitCamera::GetOffset() const {
    return GetTransform().TransformDirection(LocalOffset) + Data.Offset;
}

} // namespace Tovarin::Quellbrand
