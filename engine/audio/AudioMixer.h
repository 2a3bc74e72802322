// The software mixer: sums the playing voices into an interleaved stereo buffer, with per-channel
// gains from volume, panning and distance, linear resampling of clips at other rates, and a soft
// limiter that keeps the sum inside [-1, 1]. Pure computation on buffers: no device, no scene.
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/math/Types.h"

#include <cstddef>
#include <vector>

namespace Engine {

// Where sound is heard from: a position and the direction of the right ear.
struct ListenerPose {
    Vector3 Position{0.0f};
    Vector3 Right{1.0f, 0.0f, 0.0f};
};

struct StereoGain {
    float Left = 1;
    float Right = 1;
    bool operator==(const StereoGain&) const = default;
};

// One clip as it plays during one block of output.
struct AudioVoice {
    const AudioClip* Clip = nullptr;
    // Clip frames at the block's first output frame (fractional); negative: silent until reached.
    double Position = 0;
    // Clip frames per output frame: the clip's rate over the output's.
    double Step = 1;
    bool Loop = false;
    // Gains at the block's start and end, ramped across it so that changes do not click.
    StereoGain From;
    StereoGain To;
};

class AudioMixer {
public:
    // A source's channel gains: `volume` times a mix, by `spatialBlend`, of the non-positional
    // gain (1 on both channels) and the positional one (a balance pan by the side the source is
    // on, times MinDistance / distance with the distance clamped to [MinDistance, MaxDistance]).
    static StereoGain SourceGains(float volume, float spatialBlend, Vector3 sourcePosition, float minDistance,
                                  float maxDistance, const ListenerPose& listener);

    // Overwrites `frames` interleaved stereo frames of `out` with the voices' sum times
    // `masterVolume`, passed through Limit.
    static void Mix(const std::vector<AudioVoice>& voices, float* out, size_t frames, float masterVolume = 1);

    // Unchanged up to 0.8 in magnitude, then bent smoothly towards (never reaching) 1.
    static float Limit(float sample);
};

} // namespace Engine
