// A camera target for any object, whatever moves it: it predicts from the object's measured
// velocity, which a RealVelocityCalculator on the same object provides.
#pragma once

#include "core/utils/RealVelocityCalculator.h"
#include "engine/assets/Reflection.h"
#include "engine/handle/Handle.h"
#include "game/camera/CameraFollowTarget.h"

namespace Tovarin::Quellbrand {

class UniversalCameraFollowTarget : public CameraFollowTarget {
public:
    // Edit-time validation: without a calculator, takes the one on its own object.
    void OnValidate();
    // On creation: what validation does, for scenes written without an editing host.
    void Awake() override { OnValidate(); }

    // Its own object's position.
    Engine::Vector3 Position() const override;
    // The measured velocity times `duration`; zero without a calculator.
    Engine::Vector3 PredictionOffset(float duration) const override;

    Core::RealVelocityCalculator* VelocityCalculator() const { return velocityCalculator.Get(); }

    static void Describe(Engine::RecordBuilder<UniversalCameraFollowTarget>& t) {
        t.Field("velocityCalculator", &UniversalCameraFollowTarget::velocityCalculator);
    }

private:
    Engine::Handle<Core::RealVelocityCalculator> velocityCalculator;
};

} // namespace Tovarin::Quellbrand
