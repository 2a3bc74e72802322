/*
 * Checks the synthesiser that turns a recipe of layers into mono samples, either at once through
 * Render or through a shared clip that renders on first use. Most tests build a recipe with one
 * layer, render it and compare peaks, steps or sign changes in chosen sample ranges. Others feed
 * it extreme lengths, rates and note names to see how they are limited or reported.
 */
#include "engine/audio/SynthClip.h"

#include "engine/log/Log.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace {

using namespace Engine;

// At the default 8000 Hz a millisecond is 8 samples and the default half second is 4000, which the
// sample ranges in the tests build on.
SynthClip OneLayer(SynthLayer layer, float duration = 0.5f, int rate = 8000) {
    SynthClip c;
    c.Duration = duration;
    c.SampleRate = rate;
    c.Layers.push_back(layer);
    return c;
}

float Peak(const std::vector<float>& s, size_t from, size_t to) {
    float p = 0;
    for (size_t i = from; i < std::min(to, s.size()); ++i)
        p = std::max(p, std::fabs(s[i]));
    return p;
}

TEST(SynthClipTest, NoteNamesAreEqualTemperedFromA440) {
    struct Case {
        const char* Note;
        // 0 marks text that is not a note.
        float Hz;
    } cases[] = {{"A4", 440.0f},
                 {"a4", 440.0f},
                 {"A5", 880.0f},
                 {"C4", 261.6256f},
                 {"C#5", 554.3653f},
                 {"Db5", 554.3653f},
                 {"B0", 30.8677f},
                 {"Bb2", 116.5409f},
                 {"H4", 0},
                 {"A", 0},
                 {"C#", 0},
                 {"E4x", 0},
                 {"", 0}};
    // Each semitone is a factor of 2^(1/12): C4 lies nine below A4, 440 * 2^(-9/12) = 261.6256.
    // C#5 and Db5 are both four above it.
    for (const Case& c : cases)
        EXPECT_NEAR(NoteFrequency(c.Note), c.Hz, 1e-3f) << c.Note;
}

TEST(SynthClipTest, TheClipHasTheRecipesLengthAndIsMadeOnlyWhenFirstNeeded) {
    SynthLayer tone;
    SynthClip recipe = OneLayer(tone, 0.3f, 22050);
    EXPECT_EQ(recipe.FrameCount(), 6615u);
    std::shared_ptr<const AudioClip> clip = recipe.Clip("tone");
    // The second call passes no name and still gets the first clip.
    EXPECT_EQ(clip, recipe.Clip()) << "made once, then shared";
    // The length comes from whole frames, 6615 / 22050. The float 0.3f widened to double would be
    // too far off for this comparison.
    EXPECT_DOUBLE_EQ(clip->Length(), 0.3);
    EXPECT_EQ(clip->Frequency(), 22050);
    // Has to come before Samples(), which triggers the rendering.
    EXPECT_FALSE(clip->IsLoaded());
    EXPECT_EQ(clip->Samples().size(), 6615u);
    EXPECT_TRUE(clip->IsLoaded());
    EXPECT_EQ(clip->Samples(), recipe.Render());
}

TEST(SynthClipTest, ARecipeMadeInCodeIsHeldToAFewMinutesAtARealRate) {
    struct Case {
        float Duration;
        int SampleRate;
        // Too long or infinite is cut to MaxDuration; NaN and negative lengths leave one frame. A
        // rate of zero or less counts as 1 Hz, so 2 s become 2 frames.
        size_t Frames; // of the clip
        int ClipRate;
    } cases[] = {
        {1e30f, 8000, size_t(SynthClip::MaxDuration) * 8000, 8000},
        {INFINITY, 8000, size_t(SynthClip::MaxDuration) * 8000, 8000},
        {1, 2147483647, SynthClip::MaxSampleRate, SynthClip::MaxSampleRate},
        {1e30f, 2147483647, size_t(SynthClip::MaxDuration) * SynthClip::MaxSampleRate,
         SynthClip::MaxSampleRate},
        {NAN, 8000, 1, 8000},
        {-5, 8000, 1, 8000},
        {2, 0, 2, 1},
        {2, -44100, 2, 1},
    };
    // Only counts and rates are read. Asking for samples would render the longest case in full.
    for (const Case& c : cases) {
        SynthClip recipe = OneLayer(SynthLayer{}, c.Duration, c.SampleRate);
        EXPECT_EQ(recipe.FrameCount(), c.Frames) << c.Duration << " s at " << c.SampleRate;
        std::shared_ptr<const AudioClip> clip = recipe.Clip();
        EXPECT_EQ(clip->FrameCount(), c.Frames);
        EXPECT_EQ(clip->Frequency(), c.ClipRate);
        EXPECT_DOUBLE_EQ(recipe.Length(), clip->Length());
        EXPECT_LE(recipe.Length(), SynthClip::MaxDuration);
    }

    // Capturing starts after the table, so the error found below comes from Render.
    LogCapture log;
    EXPECT_EQ(OneLayer(SynthLayer{}, 2, 0).Render("zero").size(), 2u) << "silence of the clip's length";
    EXPECT_TRUE(log.Contains(LogLevel::Error, "'zero': the sample rate must be positive"));
}

TEST(SynthClipTest, RenderingIsDeterministicAndNoiseFollowsTheSeed) {
    SynthLayer noise;
    noise.Wave = SynthWave::Noise;
    noise.Frequency = 8000;
    noise.Filter = SynthFilter::LowPass;
    noise.Cutoff = 1500;
    SynthClip a = OneLayer(noise), b = OneLayer(noise), c = OneLayer(noise);
    c.Seed = 2;
    EXPECT_EQ(a.Render(), b.Render());
    EXPECT_NE(a.Render(), c.Render());
    // Makes sure that the equal renders are not merely equal silence.
    EXPECT_GT(Peak(a.Render(), 0, 4000), 0.05f);
}

TEST(SynthClipTest, NotesPlayOnTheirStepsRestsAreSilentAndHoldsExtendANote) {
    SynthLayer layer;
    // One word per step: a note, a rest, a note and a hold that carries the note on. Steps of 0.1
    // s make the pattern 0.4 s long.
    layer.Notes = "A4 - A4 _";
    layer.NoteLength = 0.1f;
    layer.Attack = 0;
    layer.Release = 0;
    layer.Volume = 0.5f;
    // 0.8 s: the four-step pattern plays twice.
    const std::vector<float> s = OneLayer(layer, 0.8f).Render();
    const size_t step = 800;
    const float on[] = {1, 0, 1, 1, 1, 0, 1, 1};
    // Ten samples are trimmed at both ends of each step, so a neighbour's sound at the boundary
    // does not count.
    for (size_t i = 0; i < 8; ++i)
        EXPECT_NEAR(Peak(s, i * step + 10, (i + 1) * step - 10), 0.5f * on[i], 0.01f) << "step " << i;
}

TEST(SynthClipTest, EnvelopeAndSweepShapeEachNote) {
    SynthLayer layer;
    layer.Frequency = 200;
    layer.Attack = 0.1f;
    layer.Decay = 0.1f;
    layer.Sustain = 0.5f;
    layer.Release = 0.1f;
    layer.Volume = 0.5f; // below the limiter's knee: levels come out as they are
    const std::vector<float> s = OneLayer(layer, 0.5f).Render();
    // At 200 Hz a cycle is 40 samples, so 80 samples hold two whole cycles and the peak is a fair
    // reading of the level.
    EXPECT_NEAR(Peak(s, 0, 80), 0.05f, 0.01f) << "attack: a tenth of the way up after 10 ms";
    EXPECT_NEAR(Peak(s, 750, 850), 0.5f, 0.01f) << "the top at 0.1 s";
    // Attack and decay are over by sample 1600; what remains is volume times sustain, 0.5 * 0.5 =
    // 0.25.
    EXPECT_NEAR(Peak(s, 2000, 3000), 0.25f, 0.01f) << "sustain";
    EXPECT_LT(Peak(s, 3960, 4000), 0.025f) << "released by the end";

    SynthLayer sweep;
    sweep.Frequency = 400;
    sweep.Sweep = -12;
    sweep.Attack = 0;
    sweep.Release = 0;
    const std::vector<float> down = OneLayer(sweep, 1.0f).Render();
    // Windows of 400 samples last 0.05 s, so one crossing is worth 10 Hz and the margin of 15
    // forgives a single miscount.
    auto crossings = [&](size_t from, size_t to) {
        int n = 0;
        for (size_t i = from + 1; i < to; ++i)
            n += (down[i - 1] < 0) != (down[i] < 0);
        return n;
    };
    // An octave down over the second: about 400 Hz at the start, 200 Hz at the end.
    EXPECT_NEAR(crossings(0, 400) / 2.0 / 0.05, 390, 15);
    EXPECT_NEAR(crossings(7600, 8000) / 2.0 / 0.05, 205, 15);
}

TEST(SynthClipTest, EveryWaveAndFilterStaysInsideFullScale) {
    for (SynthWave wave :
         {SynthWave::Sine, SynthWave::Square, SynthWave::Triangle, SynthWave::Saw, SynthWave::Noise})
        for (SynthFilter filter :
             {SynthFilter::None, SynthFilter::LowPass, SynthFilter::HighPass, SynthFilter::BandPass}) {
            SynthLayer layer;
            layer.Wave = wave;
            layer.Filter = filter;
            // High resonance, drive and three copies of the layer together push the sum up, so
            // staying below 1 depends on the limiting and not on modest input.
            layer.Resonance = 8;
            layer.Drive = 3;
            layer.Cutoff = 300;
            layer.CutoffEnd = 3000;
            SynthClip recipe = OneLayer(layer, 0.2f);
            recipe.Layers.push_back(layer);
            recipe.Layers.push_back(layer);
            for (float v : recipe.Render())
                ASSERT_LT(std::fabs(v), 1.0f) << int(wave) << " " << int(filter);
        }
}

TEST(SynthClipTest, ASeamlessLoopRunsItsEndIntoItsStart) {
    SynthLayer hum;
    hum.Wave = SynthWave::Saw;
    hum.Frequency = 100;
    hum.Attack = 0;
    hum.Release = 0;
    hum.Filter = SynthFilter::LowPass;
    hum.Cutoff = 500;
    hum.Resonance = 4;
    // Fifty whole cycles of 100 Hz fit into 0.5 s, so the saw itself is back at its start when the
    // loop comes round.
    SynthClip recipe = OneLayer(hum, 0.5f);
    // The jump a listener would get when the last sample is followed by the first.
    auto seam = [](const std::vector<float>& s) { return std::fabs(s.front() - s.back()); };
    auto largestStep = [](const std::vector<float>& s) {
        float m = 0;
        for (size_t i = 1; i < s.size(); ++i)
            m = std::max(m, std::fabs(s[i] - s[i - 1]));
        return m;
    };
    const std::vector<float> plain = recipe.Render();
    recipe.Seamless = true;
    const std::vector<float> seamless = recipe.Render();
    // Joining the ends must not change the length, or loops would drift from the recipe's timing.
    ASSERT_EQ(seamless.size(), plain.size());
    // A seam no larger than the biggest step inside the clip does not stand out from the wave.
    EXPECT_LE(seam(seamless), largestStep(seamless));
    EXPECT_GT(seam(plain), 0.0f);
}

TEST(SynthClipTest, AWordThatIsNoNoteIsLoggedOnceAndRests) {
    SynthLayer layer;
    layer.Notes = "A4 Q9";
    layer.NoteLength = 0.1f;
    LogCapture log;
    const std::vector<float> s = OneLayer(layer, 0.8f).Render("Broken");
    // The two-step pattern runs four times in 0.8 s, so the bad word comes up four times but is
    // logged once.
    EXPECT_EQ(log.Count(LogLevel::Error, "'Q9'"), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Broken"));
    // The bad word fills samples 800 to 1600; the range keeps 100 samples away from the notes on
    // both sides.
    EXPECT_LT(Peak(s, 900, 1500), 0.01f);
}

} // namespace
