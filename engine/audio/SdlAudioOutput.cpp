/*
 * Plays interleaved stereo float blocks by appending them to an SDL device queue. The open
 * function starts SDL's audio subsystem, opens and unpauses a device, then passes it to the output
 * object, which releases both when destroyed. Each Submit reads how much is still queued to decide
 * whether to flush, pad with silence or simply append.
 */
#include "engine/audio/SdlAudioOutput.h"

#include "engine/log/Log.h"

#include <SDL.h>

#include <algorithm>
#include <string>
#include <vector>

namespace Engine {

namespace {

class SdlAudioOutput final : public AudioOutput {
public:
    // With the default options at 48000 Hz the limit is 0.25 * 48000 = 12000 frames, or 96000
    // bytes, and the cushion 2400 frames. The rate must be the device's real one, or both would
    // stand for the wrong time.
    SdlAudioOutput(SDL_AudioDeviceID device, int sampleRate, const AudioDeviceOptions& options)
        : device(device), sampleRate(sampleRate),
          maxQueuedBytes(Uint32(std::max(0.02f, options.MaxLatency) * float(sampleRate)) * FrameBytes),
          cushionFrames(size_t(std::max(0.0f, options.Cushion) * float(sampleRate))) {}

    ~SdlAudioOutput() override {
        // The device goes first, while its subsystem is still up; the quit balances the init made
        // when opening.
        SDL_CloseAudioDevice(device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool IsAudible() const override { return true; }
    int SampleRate() const override { return sampleRate; }

    void Submit(const float* samples, size_t frames) override {
        Uint32 queued = SDL_GetQueuedAudioSize(device);
        // Too far ahead (the game caught up after a stall): start again from a short queue. Dropping
        // single blocks instead would keep the queue at the limit, and every later jitter would
        // drop another block.
        if (queued > maxQueuedBytes) {
            SDL_ClearQueuedAudio(device);
            // Makes the next test see a dry queue, so the cushion goes in ahead of this block.
            queued = 0;
        }
        if (queued == 0 && cushionFrames > 0) {
            silence.assign(cushionFrames * 2, 0.0f);
            Queue(silence.data(), cushionFrames);
        }
        Queue(samples, frames);
    }

    static constexpr Uint32 FrameBytes = 2 * sizeof(float);

private:
    void Queue(const float* samples, size_t frames) {
        // SDL copies the samples, so the caller's buffer and `silence` can be reused at once.
        if (SDL_QueueAudio(device, samples, Uint32(frames * FrameBytes)) != 0 && !hasWarned) {
            hasWarned = true;
            Log::Warning(std::string("[SdlAudioOutput] The audio device refused sound: ") + SDL_GetError());
        }
    }

    SDL_AudioDeviceID device;
    int sampleRate;
    Uint32 maxQueuedBytes;
    size_t cushionFrames;
    std::vector<float> silence;
    bool hasWarned = false;
};

std::unique_ptr<AudioOutput> Silent(const std::string& reason) {
    Log::Warning("[SdlAudioOutput] No audio device (" + reason + "): the game goes on without sound");
    return std::make_unique<NullAudioOutput>();
}

} // namespace

std::unique_ptr<AudioOutput> OpenSdlAudioOutput(const AudioDeviceOptions& options) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return Silent(SDL_GetError());
    SDL_AudioSpec want{};
    want.freq = options.SampleRate > 0 ? options.SampleRate : 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = nullptr; // queued: every sample is handed over from the main thread
    SDL_AudioSpec have{};
    // Only the frequency may differ from the request; format and channels stay as asked, which
    // FrameBytes relies on.
    const SDL_AudioDeviceID device =
        SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device == 0) {
        // Copied before the subsystem quits, since later SDL calls may replace the error text.
        std::string reason = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return Silent(reason.empty() ? "the device would not open" : reason);
    }
    // SDL opens devices paused; without this the queue would never drain.
    SDL_PauseAudioDevice(device, 0);
    const char* driver = SDL_GetCurrentAudioDriver();
    Log::Info("[SdlAudioOutput] Playing through " + std::string(driver ? driver : "an unnamed driver") +
              " at " + std::to_string(have.freq) + " Hz");
    return std::make_unique<SdlAudioOutput>(device, have.freq, options);
}

} // namespace Engine
