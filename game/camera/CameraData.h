// One view of the orbit camera: how far behind and above the followed object it sits, how far
// ahead it predicts the object's motion, and how quickly it settles into a new view. A plain
// record, embedded in the camera settings assets; the orbit camera reads the current one each frame.
#pragma once

#include "engine/assets/Reflection.h"
#include "engine/math/Types.h"

namespace Tovarin::Quellbrand {

struct CameraData {
    float PositionSmoothTime = 1;    // seconds the position takes to settle
    float HorAngleSmoothTime = 0.5f; // seconds the horizontal turn takes to settle
    float ExtrapolateTime = 0.5f;    // seconds of the followed object's motion to look ahead
    // Scale of the look-ahead along the camera's own x, y and z axes.
    Engine::Vector3 ExtrapolationFactor{1, 1, 0.5f};
    float Distance = 6;               // world units from the followed object
    float VertAngle = 40;             // degrees of elevation above the followed object
    float HorAngle = 0;               // degrees the view turns about its vertical axis after facing the pivot
    Engine::Vector3 Offset{0, -1, 0}; // world axes

    static void Describe(Engine::RecordBuilder<CameraData>& t) {
        t.Field("PositionSmoothTime", &CameraData::PositionSmoothTime);
        t.Field("HorAngleSmoothTime", &CameraData::HorAngleSmoothTime);
        t.Field("ExtrapolateTime", &CameraData::ExtrapolateTime);
        t.Field("ExtrapolationFactor", &CameraData::ExtrapolationFactor);
        t.Field("Distance", &CameraData::Distance);
        t.Field("VertAngle", &CameraData::VertAngle);
        t.Field("HorAngle", &CameraData::HorAngle);
        t.Field("Offset", &CameraData::Offset);
    }
};

} // namespace Tovarin::Quellbrand
