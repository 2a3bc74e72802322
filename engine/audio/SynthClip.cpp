/*
 * Turns a recipe of layers into mono samples. Rendering sizes a buffer from the bounded duration
 * and rate, lets each layer add its notes to it, then applies gain and the limiter to the sum.
 * Inside a layer each sample passes through oscillator, filter, drive, envelope and tremolo, in
 * that order. Clip defers the same rendering to a copy of the recipe and announces the frame count
 * beforehand, so both must derive length and rate from the same helpers.
 */
#include "engine/audio/SynthClip.h"

#include "engine/audio/AudioMixer.h"
#include "engine/log/Log.h"
#include "engine/random/Random.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <sstream>

namespace Engine {

namespace {

constexpr double Pi = 3.14159265358979323846;

struct NoteEvent {
    double Start = 0;  // seconds into the clip
    double Length = 0; // seconds
    double Frequency = 0;
};

// A saw or square edge smoothed over one sample, so that the bright waves do not alias harshly.
double PolyBlep(double t, double dt) {
    // `t` is the phase and `dt` the phase step per sample. Just after the wrap the result climbs
    // from -1 to 0, and just before it from 0 to 1. At phase 0 a saw is then -1 - (-1) = 0, the
    // middle of its jump. A `dt` of 0 reaches neither division.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// The note steps of a layer over its span, the pattern repeated until the span is full.
std::vector<NoteEvent> LayerEvents(const SynthLayer& layer, double spanStart, double spanLength,
                                   const std::string& name) {
    std::vector<NoteEvent> events;
    // Blank notes leave here, so `steps` below has at least one word and the modulo is valid.
    if (layer.Notes.find_first_not_of(" \t\r\n") == std::string::npos) {
        events.push_back({spanStart, spanLength, layer.Frequency});
        return events;
    }
    std::vector<std::string> steps;
    std::istringstream words(layer.Notes);
    for (std::string w; words >> w;)
        steps.push_back(w);
    const double step = std::max(0.001, double(layer.NoteLength));
    // The small subtraction keeps a rounding error just above a whole number from adding an empty
    // step.
    const size_t count = size_t(std::ceil(spanLength / step - 1e-9));
    bool holding = false; // the last event may still be extended by "_"
    for (size_t i = 0; i < count; ++i) {
        const std::string& word = steps[i % steps.size()];
        const double at = spanStart + double(i) * step;
        // The last step is cut at the span's end: 1 s in steps of 0.3 s gives four, the last 0.1 s
        // long.
        const double length = std::min(step, spanStart + spanLength - at);
        // "x _ -" in steps of 0.25 s gives one note of 0.5 s and a rest. After a rest the hold
        // adds nothing, but at the start of a repeat it can extend the last note of the previous
        // pass.
        if (word == "_") {
            if (holding)
                events.back().Length += length;
            continue;
        }
        holding = false;
        if (word == "-" || word == ".")
            continue;
        double frequency = word == "x" || word == "X" ? layer.Frequency : NoteFrequency(word);
        if (frequency <= 0) {
            // Logged on the pattern's first pass only: the same word repeats with it.
            if (i < steps.size())
                Log::Error("[SynthClip] '" + name + "': '" + word + "' is not a note; it plays as a rest");
            continue;
        }
        events.push_back({at, length, frequency});
        holding = true;
    }
    return events;
}

float Envelope(const SynthLayer& layer, double t, double length) {
    const double attack = std::max(0.0f, layer.Attack);
    const double decay = std::max(0.0f, layer.Decay);
    const double sustain = std::clamp(double(layer.Sustain), 0.0, 1.0);
    double level = sustain;
    if (t < attack)
        level = t / attack;
    else if (t < attack + decay)
        level = 1.0 - (1.0 - sustain) * (t - attack) / decay;
    // Scales whatever level was reached, so a note too short for its attack and decay still fades
    // to zero.
    if (layer.Release > 0 && t > length - layer.Release)
        level *= std::max(0.0, (length - t) / layer.Release);
    return float(level);
}

// The state-variable filter of the trapezoidal kind: stable at any cutoff below Nyquist.
struct StateVariableFilter {
    // Integrator memory carried from sample to sample; one filter object must see a layer's
    // samples in order.
    double ic1 = 0, ic2 = 0;

    double Process(double input, SynthFilter kind, double cutoff, double q, double rate) {
        // The tangent below grows without bound towards half the sample rate, so the cutoff stops
        // short of it: 19845 Hz at 44100.
        const double fc = std::clamp(cutoff, 10.0, 0.45 * rate);
        const double g = std::tan(Pi * fc / rate);
        const double k = 1.0 / std::max(0.05, q);
        const double a1 = 1.0 / (1.0 + g * (g + k));
        const double a2 = g * a1;
        const double a3 = g * a2;
        const double v3 = input - ic2;
        const double v1 = a1 * ic1 + a2 * v3;
        const double v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2.0 * v1 - ic1;
        ic2 = 2.0 * v2 - ic2;
        switch (kind) {
        case SynthFilter::LowPass:
            return v2;
        case SynthFilter::HighPass:
            // Low-pass, `k` times band-pass and high-pass add up to the input, so the high-pass is
            // what remains.
            return input - k * v1 - v2;
        case SynthFilter::BandPass:
            return v1;
        case SynthFilter::None:
            break;
        }
        return input;
    }
};

// Renders the layer into `out`, which holds `passes` back-to-back copies of the clip; filter and
// noise state run on from one pass into the next.
void RenderLayer(const SynthLayer& layer, size_t index, const SynthClip& recipe, double rate,
                 std::vector<float>& out, int passes, const std::string& name) {
    const double duration = double(out.size() / size_t(passes)) / rate;
    const double spanStart = std::max(0.0, double(layer.Start));
    if (spanStart >= duration)
        return;
    const double spanLength =
        layer.Length > 0 ? std::min(double(layer.Length), duration - spanStart) : duration - spanStart;

    // Mixing in the layer's index gives layers different seeds, while the same recipe repeats its
    // noise exactly. The unsigned arithmetic wraps.
    RandomGenerator noise(uint32_t(recipe.Seed) * 2654435761u + uint32_t(index) * 40503u + 1u);
    StateVariableFilter filter;
    const float drive = std::max(0.0f, layer.Drive);
    // Brings a full-scale input back to 1 after saturation. With a drive of 1, an input of 0.5
    // becomes tanh(1) / tanh(2), about 0.79, so quieter parts gain most.
    const double driveNorm = drive > 0 ? 1.0 / std::tanh(1.0 + drive) : 1.0;

    std::vector<NoteEvent> events;
    const std::vector<NoteEvent> pass = LayerEvents(layer, spanStart, spanLength, name);
    for (int p = 0; p < passes; ++p)
        for (NoteEvent e : pass) {
            // `duration` comes from whole frames, so each pass's notes land on the same samples
            // relative to its start.
            e.Start += p * duration;
            events.push_back(e);
        }

    for (const NoteEvent& note : events) {
        // Both ends are rounded the same way, so adjoining notes meet without a gap or overlap.
        // The cap on `last` keeps writes inside the buffer.
        const size_t first = size_t(std::llround(note.Start * rate));
        const size_t last = std::min(out.size(), size_t(std::llround((note.Start + note.Length) * rate)));
        // The oscillator restarts with each note, but the filter and noise generator, declared
        // outside the loop, carry on.
        double phase = 0;
        double held = 0;
        for (size_t i = first; i < last; ++i) {
            const double t = double(i - first) / rate;
            const double u = note.Length > 0 ? t / note.Length : 0.0;
            double semitones = layer.Sweep * u;
            if (layer.VibratoDepth != 0 && layer.VibratoRate > 0)
                semitones += layer.VibratoDepth * std::sin(2.0 * Pi * layer.VibratoRate * t);
            // Twelve semitones double the pitch: a sweep of 12 is at 6 halfway through, a factor
            // of about 1.414.
            const double frequency = note.Frequency * std::pow(2.0, semitones / 12.0);
            const double dt = std::clamp(frequency / rate, 0.0, 1.0);

            double value = 0;
            switch (layer.Wave) {
            case SynthWave::Sine:
                value = std::sin(2.0 * Pi * phase);
                break;
            case SynthWave::Square: {
                const double duty = std::clamp(double(layer.Duty), 0.01, 0.99);
                value = phase < duty ? 1.0 : -1.0;
                // The rising edge is at phase 0 and the falling one at `duty`; the shifted phase
                // moves the latter to 0, where PolyBlep expects an edge.
                value += PolyBlep(phase, dt);
                value -= PolyBlep(std::fmod(phase + 1.0 - duty, 1.0), dt);
                // Centred on zero whatever the duty, so that narrow pulses carry no offset.
                value -= 2.0 * duty - 1.0;
                break;
            }
            case SynthWave::Triangle:
                value = 1.0 - 4.0 * std::fabs(phase - 0.5);
                break;
            case SynthWave::Saw:
                value = 2.0 * phase - 1.0 - PolyBlep(phase, dt);
                break;
            case SynthWave::Noise:
                // A value is held until the phase completes a cycle: at a quarter of the sample
                // rate, a new one comes every four samples after the first cycle.
                if (i == first || phase + dt >= 1.0 || dt >= 1.0)
                    held = double(noise.NextUInt()) / 2147483647.5 - 1.0;
                value = held;
                break;
            }
            phase += dt;
            if (phase >= 1.0)
                phase -= std::floor(phase);

            if (layer.Filter != SynthFilter::None) {
                double cutoff = layer.Cutoff;
                // Both ends must be positive for the ratio to make a curve; from 2000 to 500 Hz
                // the midpoint is 1000.
                if (layer.CutoffEnd > 0 && layer.Cutoff > 0)
                    cutoff = layer.Cutoff * std::pow(double(layer.CutoffEnd) / layer.Cutoff, u);
                value = filter.Process(value, layer.Filter, cutoff, layer.Resonance, rate);
            }
            // Saturating before the envelope keeps the tone's distortion the same as the note
            // fades.
            if (drive > 0)
                value = std::tanh(value * (1.0 + drive)) * driveNorm;
            double level = layer.Volume * Envelope(layer, t, note.Length);
            // Starts at full level and dips to 1 - TremoloDepth: a depth of 0.5 swings between 1
            // and 0.5.
            if (layer.TremoloDepth > 0 && layer.TremoloRate > 0)
                level *= 1.0 - layer.TremoloDepth * 0.5 * (1.0 - std::cos(2.0 * Pi * layer.TremoloRate * t));
            out[i] += float(value * level);
        }
    }
}

} // namespace

float NoteFrequency(const std::string& note) {
    static const int offsets[] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G from C
    if (note.size() < 2)
        return 0;
    const char letter = char(std::toupper(static_cast<unsigned char>(note[0])));
    if (letter < 'A' || letter > 'G')
        return 0;
    int semitone = offsets[letter - 'A'];
    size_t at = 1;
    if (note[at] == '#') {
        ++semitone;
        ++at;
    } else if (note[at] == 'b') {
        --semitone;
        ++at;
    }
    if (at >= note.size())
        return 0;
    bool negative = note[at] == '-';
    if (negative)
        ++at;
    if (at >= note.size())
        return 0;
    int octave = 0;
    for (; at < note.size(); ++at) {
        // Testing the octave before it grows caps it at 109, so long digit strings are rejected
        // before they can overflow.
        if (!std::isdigit(static_cast<unsigned char>(note[at])) || octave > 10)
            return 0;
        octave = octave * 10 + (note[at] - '0');
    }
    if (negative)
        octave = -octave;
    // A4 gives (4 + 1) * 12 + 9 = 69, hence 440 Hz. "Cb4" has semitone -1 and lands on 59, the
    // same as B3.
    const int midi = (octave + 1) * 12 + semitone;
    return float(440.0 * std::pow(2.0, (midi - 69) / 12.0));
}

size_t SynthClip::FrameCount() const {
    // Written so that a Duration that is not a number counts as zero.
    const double seconds = Duration > 0 ? std::min(Duration, MaxDuration) : 0.0f;
    // At least one frame, so even a zero duration yields a clip with a sample in it.
    return std::max<size_t>(1, size_t(std::llround(seconds * Rate())));
}

int SynthClip::Rate() const { return std::clamp(SampleRate, 1, MaxSampleRate); }

double SynthClip::Length() const { return double(FrameCount()) / Rate(); }

std::vector<float> SynthClip::Render(const std::string& name) const {
    const size_t frames = FrameCount();
    // The silence keeps the length FrameCount reports, which Clip has already announced.
    if (SampleRate <= 0) {
        Log::Error("[SynthClip] '" + name + "': the sample rate must be positive");
        return std::vector<float>(frames, 0.0f);
    }
    if (SampleRate > MaxSampleRate || Duration > MaxDuration)
        Log::Error("[SynthClip] '" + name + "' asks for " + std::to_string(Duration) + " s at " +
                   std::to_string(SampleRate) + " Hz; it is made " + std::to_string(Length()) +
                   " s long at " + std::to_string(Rate()) + " Hz");
    // A seamless clip keeps the second of two passes: its start already carries the tails, filter
    // state and noise that the end of the previous pass leaves behind.
    const int passes = Seamless ? 2 : 1;
    std::vector<float> all(frames * size_t(passes), 0.0f);
    // The index feeds the noise seed, so reordering layers changes how their noise sounds.
    for (size_t i = 0; i < Layers.size(); ++i)
        RenderLayer(Layers[i], i, *this, Rate(), all, passes, name);
    std::vector<float> out(all.end() - std::ptrdiff_t(frames), all.end());
    for (float& s : out)
        s = AudioMixer::Limit(s * Gain);
    return out;
}

std::shared_ptr<const AudioClip> SynthClip::Clip(const std::string& name) const {
    if (!clip) {
        // Rendering may happen after this object has changed or gone, so the callback owns a copy.
        // It is taken while `clip` is still null, so the clip's callback holds no reference back
        // to the clip.
        SynthClip recipe = *this;
        clip = AudioClip::Deferred(name, Rate(), 1, FrameCount(),
                                   [recipe, name] { return recipe.Render(name); });
    }
    return clip;
}

} // namespace Engine
