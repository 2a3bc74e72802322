// Sounds made by code: a clip described by a small recipe of layers (oscillators or noise, with
// envelopes, pitch sweeps, note patterns, vibrato, tremolo, a filter and drive) and rendered to
// mono PCM. Rendering is deterministic: noise comes from generators seeded by the recipe, never
// from the game's random sequence. Recipes are records, so they sit inside settings assets.
#pragma once

#include "engine/assets/Reflection.h"
#include "engine/audio/AudioClip.h"

#include <memory>
#include <string>
#include <vector>

namespace Engine {

enum class SynthWave { Sine, Square, Triangle, Saw, Noise };
enum class SynthFilter { None, LowPass, HighPass, BandPass };

} // namespace Engine

template <> struct Engine::EnumNames<Engine::SynthWave> {
    static std::vector<std::pair<std::string, int>> Values() {
        return {{"Sine", 0}, {"Square", 1}, {"Triangle", 2}, {"Saw", 3}, {"Noise", 4}};
    }
};
template <> struct Engine::EnumNames<Engine::SynthFilter> {
    static std::vector<std::pair<std::string, int>> Values() {
        return {{"None", 0}, {"LowPass", 1}, {"HighPass", 2}, {"BandPass", 3}};
    }
};

namespace Engine {

// One voice of a recipe. Without Notes it sounds once over its span; with Notes it plays them one
// step after another, repeating the pattern to the end of its span, each note shaped by the
// envelope and swept on its own.
struct SynthLayer {
    SynthWave Wave = SynthWave::Sine;
    // Hz. Noise draws a new value once per cycle: at or above the sample rate it is white.
    float Frequency = 440;
    // Semitones the pitch moves over each note (or the whole span), on an exponential curve.
    float Sweep = 0;
    // Steps separated by spaces: a note ("A4", "C#5", "Eb3"), "x" for Frequency, "-" for a rest,
    // "_" to hold the previous note one more step.
    std::string Notes;
    float NoteLength = 0.25f; // seconds per step
    float Start = 0;          // seconds into the clip
    float Length = 0;         // seconds; 0 or less runs to the clip's end
    float Volume = 1;
    // Seconds, except Sustain, a level: up to 1 over Attack, down to Sustain over Decay, and to
    // silence over the last Release seconds of the note.
    float Attack = 0.005f;
    float Decay = 0;
    float Sustain = 1;
    float Release = 0.02f;
    float Duty = 0.5f;      // share of the cycle a square wave is high
    float VibratoRate = 0;  // Hz
    float VibratoDepth = 0; // semitones
    float TremoloRate = 0;  // Hz
    float TremoloDepth = 0; // 0 to 1
    SynthFilter Filter = SynthFilter::None;
    float Cutoff = 2000;      // Hz at the note's start
    float CutoffEnd = 0;      // Hz at its end, on an exponential curve; 0 keeps Cutoff
    float Resonance = 0.707f; // the filter's Q
    float Drive = 0;          // saturation; 0 is clean

    static void Describe(RecordBuilder<SynthLayer>& t) {
        t.Field("Wave", &SynthLayer::Wave);
        t.Field("Frequency", &SynthLayer::Frequency);
        t.Field("Sweep", &SynthLayer::Sweep);
        t.Field("Notes", &SynthLayer::Notes);
        t.Field("NoteLength", &SynthLayer::NoteLength);
        t.Field("Start", &SynthLayer::Start);
        t.Field("Length", &SynthLayer::Length);
        t.Field("Volume", &SynthLayer::Volume);
        t.Field("Attack", &SynthLayer::Attack);
        t.Field("Decay", &SynthLayer::Decay);
        t.Field("Sustain", &SynthLayer::Sustain);
        t.Field("Release", &SynthLayer::Release);
        t.Field("Duty", &SynthLayer::Duty);
        t.Field("VibratoRate", &SynthLayer::VibratoRate);
        t.Field("VibratoDepth", &SynthLayer::VibratoDepth);
        t.Field("TremoloRate", &SynthLayer::TremoloRate);
        t.Field("TremoloDepth", &SynthLayer::TremoloDepth);
        t.Field("Filter", &SynthLayer::Filter);
        t.Field("Cutoff", &SynthLayer::Cutoff);
        t.Field("CutoffEnd", &SynthLayer::CutoffEnd);
        t.Field("Resonance", &SynthLayer::Resonance);
        t.Field("Drive", &SynthLayer::Drive);
    }
};

struct SynthClip {
    // What a recipe may ask for: real audio rates, and clips of a few minutes at most, whose
    // samples (twice as many for a seamless clip) still fit comfortably in memory.
    static constexpr float MaxDuration = 300;
    static constexpr int MinSampleRate = 8000;
    static constexpr int MaxSampleRate = 96000;

    float Duration = 1; // seconds
    int SampleRate = 44100;
    int Seed = 1;
    float Gain = 1;
    // For clips played in a loop: the end runs on into the start (note tails, filters), so the
    // seam does not click. Every rate in the recipe should fit whole cycles into Duration.
    bool Seamless = false;
    std::vector<SynthLayer> Layers;

    // Duration times SampleRate, with Duration taken as at most MaxDuration: a recipe made in code
    // is held to the same bounds as one read from data.
    size_t FrameCount() const;
    // Seconds of sound, as the rendered clip will have: FrameCount() / SampleRate.
    double Length() const;

    // The clip of this recipe, made on the first call and shared afterwards; its samples are
    // rendered when first needed (or by AudioClip::Load). Change the recipe before the first call.
    std::shared_ptr<const AudioClip> Clip(const std::string& name = "SynthClip") const;
    // The clip the first Clip call made, or null before it.
    const std::shared_ptr<const AudioClip>& BuiltClip() const { return clip; }

    // Renders the recipe now: FrameCount() samples, mono, each inside [-1, 1]. Notes it cannot
    // read are logged as errors naming `name` and play as rests.
    std::vector<float> Render(const std::string& name = "SynthClip") const;

    static void Describe(RecordBuilder<SynthClip>& t) {
        t.Field("Duration", &SynthClip::Duration, {0, MaxDuration});
        t.Field("SampleRate", &SynthClip::SampleRate, {MinSampleRate, MaxSampleRate});
        t.Field("Seed", &SynthClip::Seed);
        t.Field("Gain", &SynthClip::Gain);
        t.Field("Seamless", &SynthClip::Seamless);
        t.Field("Layers", &SynthClip::Layers);
    }

private:
    // SampleRate within 1 and MaxSampleRate: the rate the clip is rendered and played at.
    int Rate() const;

    mutable std::shared_ptr<const AudioClip> clip;
};

// A note name ("A4", "c#5", "Bb2") as a frequency in Hz (A4 = 440, equal temperament); 0 for text
// that is not a note.
float NoteFrequency(const std::string& note);

} // namespace Engine
