/*
 * Renders the stretch of output frames that a clock step covers and hands it to the output. Render
 * picks the frame range, CollectVoices turns the playing sources into voices, and AudioMixer sums
 * them into a reused buffer. Two things carry over between calls: mixedUntil, which stops frames
 * from being mixed twice, and lastGains, from which continuing sounds ramp to their new gains.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioSource.h"
#ifdef __EMSCRIPTEN__
#include "engine/audio/web/WebAudioOutput.h"
#else
#include "engine/audio/SdlAudioOutput.h"
#endif
#include "engine/object/Transform.h"

#include <cmath>

namespace Engine {

namespace {
int audibleSystems = 0;
} // namespace

AudioSystem::AudioSystem(std::unique_ptr<AudioOutput> output)
    : output(output ? std::move(output) : std::make_unique<NullAudioOutput>()) {
    // The parameter of the same name may have been moved from, so the member needs this->. The
    // answer is kept so that the destructor takes back exactly what was counted.
    countsAsAudible = this->output->IsAudible();
    if (countsAsAudible)
        ++audibleSystems;
}

AudioSystem::~AudioSystem() {
    if (countsAsAudible)
        --audibleSystems;
}

std::unique_ptr<AudioSystem> AudioSystem::CreateHeadless() {
    return std::make_unique<AudioSystem>(std::make_unique<NullAudioOutput>());
}

std::unique_ptr<AudioSystem> AudioSystem::CreateWithDevice() {
#ifdef __EMSCRIPTEN__
    return std::make_unique<AudioSystem>(OpenWebAudioOutput());
#else
    return std::make_unique<AudioSystem>(OpenSdlAudioOutput());
#endif
}

bool AudioSystem::IsAnyAudible() { return audibleSystems > 0; }

void AudioSystem::Render(World& world) {
    const Clock& clock = world.GetClock();
    const double rate = output->SampleRate();
    int64_t begin = std::llround(clock.Now * rate);
    // Rounding absolute times rather than the step's length keeps errors from adding up: at 44100
    // a 1 ms step yields 44 frames, and now and then 45.
    const int64_t end = std::llround((clock.Now + clock.DeltaTime) * rate);
    // Normally the two are equal; after a skipped frame the mix jumps ahead rather than catch up.
    if (mixedUntil > begin)
        begin = mixedUntil;
    if (end <= begin)
        return;
    if (!output->IsAudible()) {
        // Marks the frames as done without reading samples, so deferred clips are not generated
        // here.
        mixedUntil = end;
        return;
    }
    const size_t frames = size_t(end - begin);
    buffer.resize(frames * 2);
    Mix(world, double(begin) / rate, buffer.data(), frames);
    output->Submit(buffer.data(), frames);
    mixedUntil = end;
}

void AudioSystem::CollectVoices(World& world, double startTime) {
    voices.clear();
    ListenerPose pose;
    if (AudioListener* listener = AudioListener::Find(world)) {
        pose.Position = listener->GetTransform().Position();
        pose.Right = listener->GetTransform().Right();
    }
    const double rate = output->SampleRate();
    std::map<ObjectId, StereoGain> gains;
    for (AudioSource* source : AudioSource::All()) {
        if (source->IsDestroyed() || &source->GetWorld() != &world || !source->IsActiveAndEnabled())
            continue;
        if (!source->IsPlaying() || source->IsPaused())
            continue;
        // IsPlaying is false without a clip, so the pointer is set here.
        const AudioClip& clip = *source->Clip();
        float volume = source->Volume;
        if (source->OutputMixerGroup)
            volume *= source->OutputMixerGroup->EffectiveVolume();
        const StereoGain target =
            AudioMixer::SourceGains(volume, source->SpatialBlend, source->GetTransform().Position(),
                                    source->MinDistance, source->MaxDistance, pose);
        AudioVoice voice;
        voice.Clip = &clip;
        // Half a second into a 22050 Hz clip is position 11025; a delay with 0.1 s left gives
        // -2205, which the mixer leaves silent.
        voice.Position = source->PlayheadAt(startTime) * clip.Frequency();
        voice.Step = clip.Frequency() / rate;
        voice.Loop = source->Loop;
        auto last = lastGains.find(source->Id());
        // A sound that starts now starts from its own silence: no ramp is needed.
        voice.From = last != lastGains.end() ? last->second : target;
        voice.To = target;
        gains[source->Id()] = target;
        voices.push_back(voice);
    }
    // Replaces the whole map, so a source skipped in this block is forgotten and comes back
    // without a ramp.
    lastGains = std::move(gains);
}

void AudioSystem::Mix(World& world, double startTime, float* out, size_t frames) {
    CollectVoices(world, startTime);
    AudioMixer::Mix(voices, out, frames, MasterVolume);
}

} // namespace Engine
