// PCM sound data: interleaved float samples in [-1, 1] at a sample rate, mono or stereo. A clip may
// be deferred: its length is known at once and its samples are made by a generator on first use,
// so a run that never mixes (no audio device) never pays for them. Not a streaming or codec layer.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

class AudioClip {
public:
    // Makes the clip's samples; must return FrameCount() * Channels() of them.
    using Generator = std::function<std::vector<float>()>;

    // A clip of the given samples (their count is rounded down to whole frames).
    static std::shared_ptr<AudioClip> FromSamples(std::string name, int sampleRate, int channels,
                                                  std::vector<float> samples);
    // A clip of `frames` frames whose samples the generator makes when they are first needed.
    static std::shared_ptr<AudioClip> Deferred(std::string name, int sampleRate, int channels, size_t frames,
                                               Generator generator);

    const std::string& Name() const { return name; }
    int Frequency() const { return sampleRate; }
    int Channels() const { return channels; }
    size_t FrameCount() const { return frames; }
    // Seconds of sound: FrameCount() / Frequency().
    double Length() const { return sampleRate > 0 ? double(frames) / sampleRate : 0.0; }

    bool IsLoaded() const { return isLoaded; }
    // Runs the generator now (start-up, before the first play) instead of at the first mix. A
    // generator that fails (its samples do not fit in memory) is logged and leaves the clip
    // empty: FrameCount() is 0 from then on.
    void Load() const;
    // Interleaved samples; loads a deferred clip first.
    const std::vector<float>& Samples() const;

private:
    AudioClip() = default;

    std::string name;
    int sampleRate = 0;
    int channels = 1;
    mutable size_t frames = 0;
    mutable Generator generator;
    mutable std::vector<float> samples;
    mutable bool isLoaded = false;
};

} // namespace Engine
