// Where the mix goes: the back ends behind the audio system. The null output hears nothing, so
// the system skips mixing (headless runs); the memory output keeps every sample (tests, tools);
// the device output (SdlAudioOutput.h) plays through the sound card.
#pragma once

#include <cstddef>
#include <vector>

namespace Engine {

class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // False when nothing would be heard: the system then mixes nothing at all.
    virtual bool IsAudible() const = 0;
    // Output frames per second.
    virtual int SampleRate() const = 0;
    // Takes the next `frames` interleaved stereo frames of the mix; consecutive calls follow each
    // other with no gap.
    virtual void Submit(const float* samples, size_t frames) = 0;
};

class NullAudioOutput final : public AudioOutput {
public:
    bool IsAudible() const override { return false; }
    int SampleRate() const override { return 44100; }
    void Submit(const float*, size_t) override {}
};

class MemoryAudioOutput final : public AudioOutput {
public:
    explicit MemoryAudioOutput(int sampleRate = 44100) : sampleRate(sampleRate) {}
    bool IsAudible() const override { return true; }
    int SampleRate() const override { return sampleRate; }
    void Submit(const float* samples, size_t frames) override {
        this->samples.insert(this->samples.end(), samples, samples + frames * 2);
    }

    // Everything submitted, interleaved left and right.
    const std::vector<float>& Samples() const { return samples; }
    size_t FrameCount() const { return samples.size() / 2; }
    void Clear() { samples.clear(); }

private:
    int sampleRate;
    std::vector<float> samples;
};

} // namespace Engine
