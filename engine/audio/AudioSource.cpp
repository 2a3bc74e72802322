/*
 * Keeps playback as a state and a start time with no per-frame update: the position and the end
 * are worked out from the clock when asked. A one-shot that runs out therefore keeps the state
 * Playing, so the code here asks IsPlaying rather than reading the state alone. Sources of all
 * worlds share one registry.
 */
#include "engine/audio/AudioSource.h"

#include "engine/world/World.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {
std::vector<AudioSource*>& Registry() {
    static std::vector<AudioSource*> sources;
    return sources;
}
} // namespace

AudioSource::AudioSource() { Registry().push_back(this); }

AudioSource::~AudioSource() {
    auto& all = Registry();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

const std::vector<AudioSource*>& AudioSource::All() { return Registry(); }

double AudioSource::Now() const { return GetWorld().GetClock().UnscaledNow; }

void AudioSource::SetClip(std::shared_ptr<const AudioClip> value) {
    if (value == clip)
        return;
    Stop();
    clip = std::move(value);
}

void AudioSource::Play() { PlayDelayed(0); }

void AudioSource::PlayDelayed(float seconds) {
    if (!clip)
        return;
    state = State::Playing;
    // Negative and NaN delays fail the test and start at once.
    startTime = Now() + (seconds > 0 ? double(seconds) : 0.0);
}

void AudioSource::Stop() { state = State::Stopped; }

void AudioSource::Pause() {
    if (state != State::Playing)
        return;
    // A one-shot that has already run out is stopped, not held.
    if (!IsPlaying()) {
        state = State::Stopped;
        return;
    }
    state = State::Paused;
    pausedAt = Now();
}

void AudioSource::Resume() {
    if (state != State::Paused)
        return;
    // Moves the start by the time spent paused: started at 10, paused at 12 and resumed at 15, the
    // start becomes 13 and the playhead is still 2.
    startTime += Now() - pausedAt;
    state = State::Playing;
}

double AudioSource::PlayheadAt(double gameTime) const {
    return (state == State::Paused ? pausedAt : gameTime) - startTime;
}

bool AudioSource::IsPlaying() const {
    if (state == State::Stopped || !clip)
        return false;
    return Loop || PlayheadAt(Now()) < clip->Length();
}

double AudioSource::Time() const {
    if (!IsPlaying())
        return 0;
    const double at = std::max(0.0, PlayheadAt(Now()));
    const double length = clip->Length();
    return Loop && length > 0 ? std::fmod(at, length) : at;
}

void AudioSource::OnDisable() { Stop(); }

} // namespace Engine
