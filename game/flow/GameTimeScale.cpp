/*
 * Works out the world's time scale from two timed effects and the pause. HitStop and SlowMotion
 * only raise flags, which LateUpdate turns into start times on the feedback clock. Apply then
 * derives the scale afresh from those start times, so nothing has to be undone when an effect
 * ends.
 */
#include "game/flow/GameTimeScale.h"

#include "engine/world/World.h"

#include <algorithm>

namespace Tovarin::Quellbrand::GameManagement {

namespace {
float SmoothStep(double t) {
    const double x = std::clamp(t, 0.0, 1.0);
    return static_cast<float>(x * x * (3 - 2 * x));
}
float Lerp(float a, float b, float t) { return a + (b - a) * t; }
} // namespace

void GameTimeScale::SetPaused(bool paused) {
    IsPaused.SetValue(paused);
    Apply();
}

void GameTimeScale::HitStop() { isHitStopRequested = true; }

void GameTimeScale::SlowMotion() { isSlowMotionRequested = true; }

void GameTimeScale::ClearEffects() {
    hitStopStart = -1;
    slowMotionStart = -1;
    isHitStopRequested = false;
    isSlowMotionRequested = false;
    Apply();
}

float GameTimeScale::HitStopScaleAt(double elapsed) const {
    return elapsed >= 0 && elapsed < HitStopDuration ? HitStopTimeScale : 1.0f;
}

float GameTimeScale::SlowMotionScaleAt(double elapsed) const {
    if (elapsed < 0)
        return 1;
    // Elapsed is at least 0 here, so a zero-length ease is skipped and never divides by zero. With
    // the defaults, 0.075 s is halfway through the ease and gives a scale of 0.625.
    if (elapsed < SlowMotionEaseIn)
        return Lerp(1, SlowMotionTimeScale, SmoothStep(elapsed / SlowMotionEaseIn));
    elapsed -= SlowMotionEaseIn;
    if (elapsed < SlowMotionHold)
        return SlowMotionTimeScale;
    elapsed -= SlowMotionHold;
    if (elapsed < SlowMotionEaseOut)
        return Lerp(SlowMotionTimeScale, 1, SmoothStep(elapsed / SlowMotionEaseOut));
    return 1;
}

void GameTimeScale::LateUpdate() {
    // The delta has to be the unscaled one: at scale 0 a scaled delta would stand still and the
    // hit-stop would never end.
    if (!IsPaused.Value())
        feedbackTime += GetWorld().GetClock().UnscaledDeltaTime;
    if (isHitStopRequested) {
        isHitStopRequested = false;
        // The start stays set after the stop ends, because the cooldown is measured from it too.
        // With the defaults, a stop begun at 1.0 blocks requests until about 1.26, and those are
        // dropped, not queued.
        if (hitStopStart < 0 || feedbackTime >= hitStopStart + HitStopDuration + HitStopCooldown)
            hitStopStart = feedbackTime;
    }
    if (isSlowMotionRequested) {
        isSlowMotionRequested = false;
        slowMotionStart = feedbackTime;
    }
    Apply();
}

void GameTimeScale::Apply() {
    float scale = 1;
    if (hitStopStart >= 0)
        scale = std::min(scale, HitStopScaleAt(feedbackTime - hitStopStart));
    if (slowMotionStart >= 0) {
        const double elapsed = feedbackTime - slowMotionStart;
        if (elapsed >= SlowMotionEaseIn + SlowMotionHold + SlowMotionEaseOut)
            slowMotionStart = -1;
        else
            scale = std::min(scale, SlowMotionScaleAt(elapsed));
    }
    if (IsPaused.Value())
        scale = 0;
    currentScale = scale;
    if (GetWorld().TimeScale() != scale)
        GetWorld().SetTimeScale(scale);
}

void GameTimeScale::OnDestroy() {
    if (GetWorld().TimeScale() != 1)
        GetWorld().SetTimeScale(1);
}

} // namespace Tovarin::Quellbrand::GameManagement
