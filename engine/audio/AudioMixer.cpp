/*
 * Turns voices into limited stereo output without keeping state of its own between calls.
 * SourceGains works out the gains a caller puts into a voice; Mix then resamples each clip, ramps
 * between the voice's two gains and adds the result to the buffer. Master volume and Limit come
 * last, on the finished sum, so overlapping voices may exceed 1 before that point.
 */
#include "engine/audio/AudioMixer.h"

#include "engine/math/Math.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {
constexpr float Knee = 0.8f;

float Finite(float v, float fallback) { return std::isfinite(v) ? v : fallback; }
} // namespace

float AudioMixer::Limit(float sample) {
    const float magnitude = std::fabs(sample);
    // Written as a negated test so that NaN lands here and becomes 0. Above the knee, an input of
    // 1 gives 0.8 + 0.2 * tanh(1), about 0.952.
    if (!(magnitude > Knee))
        return std::isnan(sample) ? 0.0f : sample;
    const float bent = Knee + (1.0f - Knee) * std::tanh((magnitude - Knee) / (1.0f - Knee));
    // tanh rounds to 1 in float long before infinity; keep the promise of staying below 1.
    const float limited = std::min(bent, 0.99999f);
    return sample < 0 ? -limited : limited;
}

StereoGain AudioMixer::SourceGains(float volume, float spatialBlend, Vector3 sourcePosition,
                                   float minDistance, float maxDistance, const ListenerPose& listener) {
    const float v = std::clamp(Finite(volume, 0), 0.0f, 1.0f);
    const float blend = std::clamp(Finite(spatialBlend, 0), 0.0f, 1.0f);
    if (blend <= 0)
        return {v, v};

    const Vector3 offset = sourcePosition - listener.Position;
    const float distance = Math::Magnitude(offset);
    const float nearest = std::max(Finite(minDistance, 1), 1e-3f);
    // Kept at or above nearest because std::clamp needs ordered bounds; nearest is above zero, so
    // the division below is defined.
    const float farthest = std::max(Finite(maxDistance, nearest), nearest);
    const float attenuation = nearest / std::clamp(distance, nearest, farthest);
    // The balance law keeps a centred source at full level on both sides.
    const float side =
        std::clamp(Math::Dot(Math::Normalize(offset), Math::Normalize(listener.Right)), -1.0f, 1.0f);
    // A source 4 units directly to the right, with a minimum distance of 1 and a larger maximum,
    // has attenuation 0.25 and side 1: left 0, right 0.25. At blend 0.5 and full volume the result
    // is 0.5 and 0.625.
    const float left = attenuation * std::min(1.0f, 1.0f - side);
    const float right = attenuation * std::min(1.0f, 1.0f + side);
    return {v * ((1 - blend) + blend * left), v * ((1 - blend) + blend * right)};
}

void AudioMixer::Mix(const std::vector<AudioVoice>& voices, float* out, size_t frames, float masterVolume) {
    std::fill(out, out + frames * 2, 0.0f);
    for (const AudioVoice& voice : voices) {
        if (!voice.Clip || voice.Clip->FrameCount() == 0 || !(voice.Step > 0))
            continue;
        const AudioClip& clip = *voice.Clip;
        const std::vector<float>& samples = clip.Samples();
        // Read after loading: a clip whose samples could not be made has none left to read.
        const size_t clipFrames = clip.FrameCount();
        const int channels = clip.Channels();
        if (clipFrames == 0 || samples.size() < clipFrames * size_t(channels))
            continue;
        const double length = double(clipFrames);
        double position = voice.Position;
        if (voice.Loop && position >= length)
            position = std::fmod(position, length);
        // Reaches the end gain on the last frame; a one-frame block uses the start gain.
        const float ramp = frames > 1 ? 1.0f / float(frames - 1) : 0.0f;

        for (size_t i = 0; i < frames; ++i, position += voice.Step) {
            // Tested before the cast to size_t, which is undefined for a position of -1 or less.
            if (position < 0)
                continue;
            if (position >= length) {
                if (!voice.Loop)
                    break;
                position -= length;
            }
            const size_t at = size_t(position);
            const float frac = float(position - double(at));
            size_t next = at + 1;
            // The last frame of a loop blends into frame 0, while that of a one-shot blends
            // towards silence.
            const bool hasNext = next < clipFrames || voice.Loop;
            if (next >= clipFrames)
                next = 0;
            float sample[2];
            for (int c = 0; c < 2; ++c) {
                const int ch = channels == 2 ? c : 0;
                const float a = samples[at * size_t(channels) + size_t(ch)];
                const float b = hasNext ? samples[next * size_t(channels) + size_t(ch)] : 0.0f;
                sample[c] = a + (b - a) * frac;
            }
            const float t = float(i) * ramp;
            out[i * 2] += sample[0] * (voice.From.Left + (voice.To.Left - voice.From.Left) * t);
            out[i * 2 + 1] += sample[1] * (voice.From.Right + (voice.To.Right - voice.From.Right) * t);
        }
    }
    const float master = std::clamp(Finite(masterVolume, 0), 0.0f, 1.0f);
    for (size_t i = 0; i < frames * 2; ++i)
        out[i] = Limit(out[i] * master);
}

} // namespace Engine
