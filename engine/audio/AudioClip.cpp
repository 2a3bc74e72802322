/*
 * Builds a clip either from ready samples or around a generator that is held back until Load runs
 * it. Samples goes through Load, so the first reader pays for the generation and later ones get
 * the same vector. Load is const yet may set the frame count to zero, so read FrameCount after
 * Samples, not before.
 */
#include "engine/audio/AudioClip.h"

#include "engine/log/Log.h"

#include <algorithm>
#include <exception>

namespace Engine {

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, int sampleRate, int channels,
                                                  std::vector<float> samples) {
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->name = std::move(name);
    clip->sampleRate = std::max(1, sampleRate);
    clip->channels = std::clamp(channels, 1, 2);
    clip->frames = samples.size() / size_t(clip->channels);
    // Drops a trailing partial frame: five stereo samples make two frames, and the fifth is cut.
    samples.resize(clip->frames * size_t(clip->channels));
    clip->samples = std::move(samples);
    clip->isLoaded = true;
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::Deferred(std::string name, int sampleRate, int channels, size_t frames,
                                               Generator generator) {
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->name = std::move(name);
    clip->sampleRate = std::max(1, sampleRate);
    clip->channels = std::clamp(channels, 1, 2);
    clip->frames = frames;
    clip->generator = std::move(generator);
    return clip;
}

void AudioClip::Load() const {
    if (isLoaded)
        return;
    // Set before the generator runs, so it is tried once even when it throws.
    isLoaded = true;
    try {
        if (generator)
            samples = generator();
        // Frees whatever the generator captured, as it is not called again.
        generator = nullptr;
        const size_t expected = frames * size_t(channels);
        if (samples.size() != expected) {
            Log::Error("[AudioClip] '" + name + "' was made with " + std::to_string(samples.size()) +
                       " samples instead of " + std::to_string(expected));
            // Readers index by frame count, so a short result is padded with silence and a long
            // one is cut.
            samples.resize(expected, 0.0f);
        }
    } catch (const std::exception& e) {
        // Keeping the promised length over missing samples would send every reader past the end;
        // an empty clip is one that plays as silence and ends at once.
        Log::Error("[AudioClip] '" + name + "' could not be made (" + e.what() + "); it plays as silence");
        generator = nullptr;
        std::vector<float>().swap(samples);
        frames = 0;
    }
}

const std::vector<float>& AudioClip::Samples() const {
    Load();
    return samples;
}

} // namespace Engine
