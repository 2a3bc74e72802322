// A component that plays one clip: at once or after a delay, once or in a loop, at its own volume,
// routed through a mixer group, non-positional or placed at its object. Its timing runs on the
// world's unscaled clock (real time, untouched by the time scale: a slowed game does not slow its
// sound), whatever back end (if any) turns it into sound, so headless runs behave like real ones:
// a one-shot plays for exactly its clip's length of unscaled time.
#pragma once

#include "engine/assets/Reflection.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/object/Component.h"

#include <memory>
#include <vector>

namespace Engine {

class AudioSource : public Behaviour {
public:
    AudioSource();
    ~AudioSource() override;

    bool Loop = false;
    // 0 to 1 (clamped when mixed); changes take effect at the next mix.
    float Volume = 1;
    // 0: heard the same wherever it is; 1: panned and attenuated by its place relative to the listener.
    float SpatialBlend = 0;
    // None: straight to the output.
    const AudioMixerGroup* OutputMixerGroup = nullptr;
    // Positional sound keeps full volume up to MinDistance, then falls as MinDistance / distance,
    // no further than at MaxDistance.
    float MinDistance = 1;
    float MaxDistance = 500;

    const std::shared_ptr<const AudioClip>& Clip() const { return clip; }
    // Changing the clip stops what is playing.
    void SetClip(std::shared_ptr<const AudioClip> value);

    // Starts the clip from its beginning at the current unscaled time (again, when already playing).
    // Without a clip, nothing happens.
    void Play();
    // The same, `seconds` of unscaled time from now; the source counts as playing while it waits.
    void PlayDelayed(float seconds);
    void Stop();
    // Holds the sound (and a pending delay) where it is; it still counts as playing.
    void Pause();
    void Resume();

    // From Play until a one-shot's clip has run out (a loop: until Stop), paused time included.
    bool IsPlaying() const;
    bool IsPaused() const { return state == State::Paused && IsPlaying(); }
    // Seconds into the clip now: 0 while waiting for a delay, wrapped for a loop.
    double Time() const;
    // Seconds into the clip at the given unscaled time, ignoring loops and the clip's end: negative
    // while a delay runs. Meaningful only while playing; a paused source stays where it was paused.
    double PlayheadAt(double gameTime) const;

    // Disabling the source, or deactivating its object, stops it.
    void OnDisable() override;

    // Every source alive in the program, in creation order (the mixer's order).
    static const std::vector<AudioSource*>& All();

    static void Describe(RecordBuilder<AudioSource>& t) {
        t.Field("Loop", &AudioSource::Loop);
        t.Field("Volume", &AudioSource::Volume);
        t.Field("SpatialBlend", &AudioSource::SpatialBlend);
        t.Field("OutputMixerGroup", &AudioSource::OutputMixerGroup);
        t.Field("MinDistance", &AudioSource::MinDistance);
        t.Field("MaxDistance", &AudioSource::MaxDistance);
        t.Operation("Play", &AudioSource::Play);
        t.Operation("PlayDelayed", &AudioSource::PlayDelayed);
        t.Operation("Stop", &AudioSource::Stop);
        t.Operation("Pause", &AudioSource::Pause);
        t.Operation("Resume", &AudioSource::Resume);
    }

private:
    enum class State { Stopped, Playing, Paused };
    double Now() const;

    std::shared_ptr<const AudioClip> clip;
    State state = State::Stopped;
    double startTime = 0; // unscaled time at which the clip's first sample plays
    double pausedAt = 0;
};

} // namespace Engine
