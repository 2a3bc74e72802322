// Where a world's frames spend their time, phase by phase, for benchmarks and profiling tools: the
// world adds each phase's wall-clock nanoseconds to the record it was handed (World::SetFrameTimes)
// and does nothing of the kind without one. Not a game clock: game time is engine/time.
#pragma once

#include <array>
#include <cstdint>

namespace Engine {

struct FrameTimes {
    // The parts of World::Step, in frame order.
    enum Phase {
        FrameStart, // input polled, a requested scene load completed, Start calls
        FixedSteps, // FixedUpdate, the physics step and its contact callbacks, every due step
        Update,
        Routines,   // routines waiting a frame or seconds, then delayed calls
        Animation,  // the systems' animation turn: animators, tweens
        LateUpdate,
        Render,     // the systems' render turn (UI batches and drawing)
        FrameEnd,   // routines waiting for the end of the frame, deferred destruction
        PhaseCount
    };
    // Summed over the frames counted.
    std::array<uint64_t, PhaseCount> Nanoseconds{};
    uint64_t Frames = 0;

    static const char* Name(Phase phase) {
        constexpr const char* names[PhaseCount] = {"frame_start", "fixed_steps", "update",     "routines",
                                                   "animation",   "late_update", "render",     "frame_end"};
        return names[phase];
    }
    uint64_t TotalNanoseconds() const {
        uint64_t sum = 0;
        for (uint64_t n : Nanoseconds)
            sum += n;
        return sum;
    }
    void Reset() { *this = FrameTimes{}; }
};

} // namespace Engine
