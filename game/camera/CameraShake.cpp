/*
 * Turns a kick into a view shift worked out afresh each frame from the time since the kick, so no
 * error builds up and the end is exactly zero. Shake only records strength and start; LateUpdate
 * applies the shift and Release takes it back.
 */
#include "game/camera/CameraShake.h"

#include "engine/world/World.h"
#include "game/flow/GameTimeScale.h"

#include <algorithm>
#include <cmath>

namespace Tovarin::Quellbrand {

namespace {
constexpr double TwoPi = 6.283185307179586;
}

double CameraShake::Now() const {
    using GameManagement::GameTimeScale;
    return GameTimeScale::HasInstance() ? GameTimeScale::Instance().FeedbackTime()
                                        : GetWorld().GetClock().UnscaledNow;
}

void CameraShake::Shake(float value) {
    const double now = Now();
    // Squared below, this is the same fade as in OffsetAt. Halfway through a shake of strength 1 a
    // quarter is left: a kick of 0.2 is ignored, one of 0.3 restarts the shake.
    const double left = Duration > 0 ? std::max(0.0, 1 - (now - start) / Duration) : 0.0;
    // A weaker kick during a strong shake would cut it down; it only adds a fresh start.
    if (strength > 0 && strength * left * left > value)
        return;
    strength = value;
    start = now;
}

Engine::Vector3 CameraShake::OffsetAt(double elapsed) const {
    // A Duration of 0 also ends here, before the division.
    if (elapsed < 0 || elapsed >= Duration)
        return Engine::Vector3(0.0f);
    const double fade = 1 - elapsed / Duration;
    const double a = Amplitude * fade * fade;
    const double x = std::sin(TwoPi * Frequency * elapsed);
    const double y = std::sin(TwoPi * Frequency * 1.37 * elapsed + 1.1) * 0.7;
    return Engine::Vector3(static_cast<float>(a * x), static_cast<float>(a * y), 0);
}

void CameraShake::LateUpdate() {
    if (strength <= 0)
        return;
    const double elapsed = Now() - start;
    if (elapsed >= Duration) {
        Release();
        return;
    }
    Engine::Camera* camera = Engine::Camera::Main(GetWorld());
    // When another camera becomes the main one, the old one would otherwise keep its last shift.
    if (camera != shaken.Get()) {
        if (Engine::Camera* old = shaken.Get())
            old->ViewShift = Engine::Vector3(0.0f);
        shaken = camera;
    }
    if (camera)
        camera->ViewShift = OffsetAt(elapsed) * strength;
}

void CameraShake::Release() {
    strength = 0;
    if (Engine::Camera* camera = shaken.Get())
        camera->ViewShift = Engine::Vector3(0.0f);
    shaken = nullptr;
}

void CameraShake::OnDisable() { Release(); }

} // namespace Tovarin::Quellbrand
