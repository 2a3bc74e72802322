// The one owner of the world's time scale. Three things slow the game: the pause (game time stops
// until the player resumes), the hit-stop of a blow that lands (a few frames of standstill) and the
// slow motion of a boss's death (the scale eases down, holds and eases back). The pause wins; the
// other two combine by taking the slower. Not for timing anything else: game code keeps reading
// game time, which the scale already shapes.
//
// The effects run on feedback time: the world's real (unscaled) frame deltas, counted only while
// the game is not paused. A headless run's fixed deltas make every curve, and so every trace,
// repeat exactly.
#pragma once

#include "core/GameValue.h"
#include "core/Singleton.h"
#include "engine/assets/Reflection.h"

namespace Tovarin::Quellbrand::GameManagement {

class GameTimeScale : public Core::Singleton<GameTimeScale> {
public:
    // Real seconds of a hit-stop, the scale during it, and the real seconds after one ends during
    // which another is not started (a chain of breaking parts gives one stop, not a stutter).
    float HitStopDuration = 0.06f;
    float HitStopTimeScale = 0;
    float HitStopCooldown = 0.2f;
    // The slow motion's deepest scale and its three stretches, in real seconds.
    float SlowMotionTimeScale = 0.25f;
    float SlowMotionEaseIn = 0.15f;
    float SlowMotionHold = 0.5f;
    float SlowMotionEaseOut = 0.5f;

    // True while the game is paused; raised on each change.
    Core::GameValue<bool> IsPaused{false};

    // Game time stops (from the next frame) or runs again.
    void SetPaused(bool paused);
    // A hit-stop from the next frame, unless one runs or ended less than HitStopCooldown ago.
    void HitStop();
    // The slow motion from the next frame (again from its start when one runs).
    void SlowMotion();
    // Ends a hit-stop and a slow motion at once; the pause stays as it is.
    void ClearEffects();

    // Real seconds counted while not paused, as of the end of the last frame.
    double FeedbackTime() const { return feedbackTime; }
    // The scales of the two curves `elapsed` real seconds after their start (1 outside them).
    float HitStopScaleAt(double elapsed) const;
    float SlowMotionScaleAt(double elapsed) const;
    // The scale the next frame runs at, as last given to the world.
    float CurrentScale() const { return currentScale; }

    // After every other LateUpdate (so that a request made there still counts this frame): feedback
    // time moves on by the frame's real delta, and the world gets the scale for the next frame.
    int ExecutionOrder() const override { return 20000; }
    void LateUpdate() override;
    // The world runs at normal speed again when the owner goes.
    void OnDestroy() override;

    static void Describe(Engine::RecordBuilder<GameTimeScale>& t) {
        t.Field("HitStopDuration", &GameTimeScale::HitStopDuration, {0});
        t.Field("HitStopTimeScale", &GameTimeScale::HitStopTimeScale, {0, 1});
        t.Field("HitStopCooldown", &GameTimeScale::HitStopCooldown, {0});
        t.Field("SlowMotionTimeScale", &GameTimeScale::SlowMotionTimeScale, {0, 1});
        t.Field("SlowMotionEaseIn", &GameTimeScale::SlowMotionEaseIn, {0});
        t.Field("SlowMotionHold", &GameTimeScale::SlowMotionHold, {0});
        t.Field("SlowMotionEaseOut", &GameTimeScale::SlowMotionEaseOut, {0});
    }

private:
    void Apply();

    double feedbackTime = 0;
    // Start of the running effect in feedback time, or negative for none; a request waits for
    // the end of the frame to learn its start.
    double hitStopStart = -1;
    double slowMotionStart = -1;
    bool isHitStopRequested = false;
    bool isSlowMotionRequested = false;
    float currentScale = 1;
};

} // namespace Tovarin::Quellbrand::GameManagement
