// The camera's target on the stickman: it predicts from the run's root motion, so the camera
// leads the stickman while it runs and has nothing to predict while it stands.
#pragma once

#include "engine/assets/Reflection.h"
#include "engine/handle/Handle.h"
#include "game/camera/CameraFollowTarget.h"
#include "game/player/StickmanMain.h"

namespace Tovarin::Quellbrand {

class StickmanCameraFollowTarget : public CameraFollowTarget {
public:
    Engine::Handle<StickmanMain> Stickman;

    // The stickman's position; without a stickman, this object's own.
    Engine::Vector3 Position() const override;
    // The horizontal part of the movement's root-motion velocity times `duration`; zero without a
    // stickman or a movement.
    Engine::Vector3 PredictionOffset(float duration) const override;

    static void Describe(Engine::RecordBuilder<StickmanCameraFollowTarget>& t) {
        t.Field("Stickman", &StickmanCameraFollowTarget::Stickman);
    }
};

} // namespace Tovarin::Quellbrand
