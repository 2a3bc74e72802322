// The sound card through SDL's audio device: the mix of each frame is queued to the device, which
// plays it on SDL's own schedule. Opening never fails the game: without a device (no driver, no
// card, SDL_AUDIODRIVER naming nothing usable) it warns once and hands back a silent output.
#pragma once

#include "engine/audio/AudioOutput.h"

#include <memory>

namespace Engine {

struct AudioDeviceOptions {
    int SampleRate = 48000; // asked for; the device may choose another
    // Queued sound beyond this is thrown away rather than letting the delay grow (a game running
    // faster than real time, a stalled device); the queue then starts again from the cushion.
    float MaxLatency = 0.25f;
    // Silence queued ahead of the first block and after the device has run dry, so that frame
    // timing jitter does not starve it.
    float Cushion = 0.05f;
};

// The device output, or a NullAudioOutput after a warning naming SDL's reason.
std::unique_ptr<AudioOutput> OpenSdlAudioOutput(const AudioDeviceOptions& options = {});

} // namespace Engine
