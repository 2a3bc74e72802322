// A short shake of the main camera's picture when a blow lands. It moves only where the picture
// is drawn from (the camera's view shift), never the camera object, so nothing the game reads of
// the camera changes and a shaken run plays exactly like a still one. The shake is a fixed pattern
// of two sine waves fading out over its duration, timed by feedback time: it runs through a
// hit-stop, stands still while the game is paused and repeats exactly headless.
#pragma once

#include "engine/assets/Reflection.h"
#include "engine/handle/Handle.h"
#include "engine/math/Types.h"
#include "engine/object/Component.h"
#include "engine/render/Camera.h"

namespace Tovarin::Quellbrand {

class CameraShake : public Engine::Behaviour {
public:
    // Largest shift of the viewpoint, world units, at strength 1.
    float Amplitude = 0.12f;
    // Real seconds from a kick to stillness.
    float Duration = 0.3f;
    // Shakes per second of the sideways wave; the vertical one runs a little faster.
    float Frequency = 18;

    // A kick of the given strength from now; a stronger shake already running keeps its strength.
    void Shake(float strength = 1);
    bool IsShaking() const { return strength > 0; }
    // The shift `elapsed` seconds into a shake of strength 1 (zero outside it), camera axes.
    Engine::Vector3 OffsetAt(double elapsed) const;

    // After the cameras have moved (their LateUpdate): the main camera's view shift for this frame.
    int ExecutionOrder() const override { return 10000; }
    void LateUpdate() override;
    // A shake cut short leaves the camera unshifted.
    void OnDisable() override;

    static void Describe(Engine::RecordBuilder<CameraShake>& t) {
        t.Field("Amplitude", &CameraShake::Amplitude, {0});
        t.Field("Duration", &CameraShake::Duration, {0});
        t.Field("Frequency", &CameraShake::Frequency, {0});
    }

private:
    double Now() const;
    void Release();

    Engine::Handle<Engine::Camera> shaken;
    double start = 0;
    float strength = 0;
};

} // namespace Tovarin::Quellbrand
