// Game time as the world keeps it: the time at the start of the current frame, the frame delta,
// the fixed step and the frame count. `Time` reads the current world's clock for game code.
#pragma once

#include <cstdint>

namespace Engine {

struct Clock {
    double Now = 0;              // game time at the start of this frame, seconds
    float DeltaTime = 0;         // this frame's delta (already capped)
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
};

} // namespace Engine
