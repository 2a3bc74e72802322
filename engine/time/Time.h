// Game time as the world keeps it: the time at the start of the current frame, the frame delta,
// the fixed step and the frame count. `Time` reads the current world's clock for game code.
//
// Game time runs at the world's time scale: each frame's real delta times the scale. At scale 0 game
// time stands still (no fixed steps, no timed waits, no delayed calls, nothing animated or tweened)
// while frames, input and the UI go on. The unscaled clock counts every frame's real delta; sound
// plays on it, and so does whatever must keep moving while the game is paused.
#pragma once

#include <cstdint>

namespace Engine {

struct Clock {
    double Now = 0;              // game time at the start of this frame, seconds
    float DeltaTime = 0;         // this frame's delta of game time (capped, then scaled)
    float TimeScale = 1;         // game seconds per real second, from this frame on
    double UnscaledNow = 0;      // real time at the start of this frame, seconds
    float UnscaledDeltaTime = 0; // this frame's real delta (capped, not scaled)
    float FixedDeltaTime = 0.02f;
    double FixedTime = 0;        // time of the fixed step running or last run
    float MaximumDeltaTime = 1.0f / 3.0f;
    int64_t FrameCount = -1;     // index of the frame running; -1 before the first frame
    bool InFixedStep = false;
};

class Time {
public:
    // Seconds since the first frame began, at the start of this frame (inside a fixed step: the
    // time of that step).
    static float GameTime();
    static double GameTimeAsDouble();
    // The frame's delta; inside a fixed update, the fixed step.
    static float DeltaTime();
    static float FixedDeltaTime();
    static int64_t FrameCount();
    // The scale this frame runs at (see World::SetTimeScale).
    static float TimeScale();
    // Real seconds since the first frame began, at the start of this frame; the frame's real delta.
    static double UnscaledTime();
    static float UnscaledDeltaTime();
};

} // namespace Engine
