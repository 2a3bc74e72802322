/*
 * Answers game code's questions about time from the current world's clock, giving the fixed step's
 * time and delta while a fixed step runs.
 */
#include "engine/time/Time.h"

#include "engine/world/World.h"

namespace Engine {

namespace {
// With no current world a default clock answers: time 0, scale 1, frame -1, fixed delta 0.02.
const Clock& CurrentClock() {
    static const Clock none;
    World* w = World::Current();
    return w ? w->GetClock() : none;
}
} // namespace

float Time::GameTime() { return static_cast<float>(GameTimeAsDouble()); }

double Time::GameTimeAsDouble() {
    const Clock& c = CurrentClock();
    return c.InFixedStep ? c.FixedTime : c.Now;
}

float Time::DeltaTime() {
    const Clock& c = CurrentClock();
    return c.InFixedStep ? c.FixedDeltaTime : c.DeltaTime;
}

float Time::FixedDeltaTime() { return CurrentClock().FixedDeltaTime; }

int64_t Time::FrameCount() { return CurrentClock().FrameCount; }

float Time::TimeScale() { return CurrentClock().TimeScale; }

double Time::UnscaledTime() { return CurrentClock().UnscaledNow; }

float Time::UnscaledDeltaTime() { return CurrentClock().UnscaledDeltaTime; }

} // namespace Engine
