/*
 * Plays synthesised tones through a World and an AudioSystem that writes to memory, then measures
 * the captured samples by peak and by sign changes. A test makes a source, sets it up, plays it
 * and steps the world, and only then reads the output. The capture is interleaved stereo and keeps
 * growing until it is cleared, so later measurements start from a remembered frame count. The
 * world is lent a plain pointer to the system, which has to be removed before the system is
 * destroyed.
 */
#include "engine/audio/AudioMixer.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SynthClip.h"
#include "engine/log/Log.h"
#include "engine/world/World.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

using namespace Engine;

// At 44100 Hz one step covers 689.0625 output frames, so steps cannot all yield the same whole
// number. Only the running total comes out even: 64 steps make 44100.
constexpr float Dt = 1.0f / 64; // exact in binary, so frames split the output without rounding

// Attack and release are zero, so the tone has its full level from the first cycle and its peak
// equals `volume`. The default of 0.5 lies below the level where the limiter starts to bend.
std::shared_ptr<const AudioClip> Tone(float hz, float seconds, int rate = 44100, float volume = 0.5f) {
    SynthClip recipe;
    recipe.Duration = seconds;
    recipe.SampleRate = rate;
    SynthLayer layer;
    layer.Frequency = hz;
    layer.Volume = volume;
    layer.Attack = 0;
    layer.Release = 0;
    recipe.Layers.push_back(layer);
    return recipe.Clip("tone");
}

// Sign changes per second of one channel over [from, to) frames.
double Frequency(const std::vector<float>& stereo, int channel, size_t from, size_t to, int rate) {
    // `from` must be below `to`: an empty range would divide by zero at the end.
    int crossings = 0;
    for (size_t i = from + 1; i < to; ++i) {
        const float a = stereo[(i - 1) * 2 + size_t(channel)], b = stereo[i * 2 + size_t(channel)];
        // Zero counts as positive, so a wave passing through an exact 0 gives one crossing and not
        // two.
        if ((a < 0) != (b < 0))
            ++crossings;
    }
    // A cycle crosses zero twice: 880 crossings in 44100 frames at 44100 Hz are 880 / 2 / 1 s =
    // 440 Hz.
    return crossings / 2.0 / (double(to - from) / rate);
}

// `from` and `to` count stereo frames, not floats. The end is cut to what was captured, and an
// empty range gives 0.
float Peak(const std::vector<float>& stereo, int channel, size_t from = 0, size_t to = SIZE_MAX) {
    float peak = 0;
    for (size_t i = from; i < std::min(to, stereo.size() / 2); ++i)
        peak = std::max(peak, std::fabs(stereo[i * 2 + size_t(channel)]));
    return peak;
}

struct MixFixture : testing::Test {
    World world;
    // Owned by `audio` through the system's output, so it is valid only until `audio` is replaced.
    MemoryAudioOutput* output = nullptr;
    std::unique_ptr<AudioSystem> audio;
    AudioListener* listener = nullptr;

    void SetUp() override { Use(44100); }
    void Use(int rate) {
        auto out = std::make_unique<MemoryAudioOutput>(rate);
        // Taken before the move, since `out` is null afterwards.
        output = out.get();
        audio = std::make_unique<AudioSystem>(std::move(out));
        world.AddSystem(audio.get());
    }
    // `audio` is declared after `world` and so destroyed before it; without this the world would
    // still hold a pointer to a dead system.
    void TearDown() override { world.RemoveSystem(audio.get()); }

    // The source comes back silent: the caller sets its fields and calls Play. It belongs to its
    // object in the world, so the reference ends when that object is destroyed.
    AudioSource& Source(std::shared_ptr<const AudioClip> clip, Vector3 at = Vector3(0.0f)) {
        GameObject& go = world.CreateGameObject("Source");
        go.GetTransform().SetPosition(at);
        AudioSource& s = go.AddComponent<AudioSource>();
        s.SetClip(std::move(clip));
        return s;
    }
    void Run(double seconds) {
        const double until = world.GetClock().Now + seconds;
        // The slack keeps a clock that rounding left just short of the target from earning one
        // more step.
        while (world.GetClock().Now + 1e-9 < until)
            world.Step(Dt);
    }
    const std::vector<float>& Out() const { return output->Samples(); }
};

TEST_F(MixFixture, A440HzRecipeComesOutAt440HzWhateverTheRates) {
    // Samples copied one for one would shift the pitch: a 22050 Hz clip on a 48000 Hz output would
    // sound at 440 * 48000 / 22050, about 958 Hz.
    for (int clipRate : {44100, 22050, 48000}) {
        for (int outputRate : {44100, 48000}) {
            // A world and capture of its own for each pair of rates, so frame 0 is the start of
            // the tone.
            World fresh;
            auto out = std::make_unique<MemoryAudioOutput>(outputRate);
            MemoryAudioOutput& captured = *out;
            AudioSystem system(std::move(out));
            fresh.AddSystem(&system);
            AudioSource& s = fresh.CreateGameObject("A").AddComponent<AudioSource>();
            s.SetClip(Tone(440, 1.0f, clipRate));
            s.Play();
            for (int i = 0; i < 64; ++i)
                fresh.Step(Dt);
            ASSERT_EQ(captured.FrameCount(), size_t(outputRate))
                << "one second, no gap or overlap between frames";
            for (int channel : {0, 1})
                EXPECT_NEAR(Frequency(captured.Samples(), channel, 0, size_t(outputRate), outputRate), 440.0,
                            1.0)
                    << "clip " << clipRate << " Hz, output " << outputRate << " Hz";
            EXPECT_NEAR(Peak(captured.Samples(), 0), 0.5f, 0.01f)
                << "a non-positional source is whole on both sides";
            // `system` is destroyed before `fresh`, so it has to be taken out first.
            fresh.RemoveSystem(&system);
        }
    }
}

TEST_F(MixFixture, PositionalSoundIsPannedToTheSideItIsOnAndFadesWithDistance) {
    listener = &world.CreateGameObject("Ears").AddComponent<AudioListener>();
    struct Case {
        const char* Name;
        Vector3 At;
        float Blend;
        // The clip peaks at 0.5 and fades as near distance over distance: at 8 with a near
        // distance of 2 that is 0.5 * 2 / 8 = 0.125. Past the far distance of 40 the fade holds at
        // 0.5 * 2 / 40 = 0.025. A half blend averages the panned and the plain level: on the left
        // (0 + 0.5) / 2 = 0.25.
        float Left, Right; // expected peaks
    } cases[] = {
        {"right of the listener", {2, 0, 0}, 1, 0.0f, 0.5f},
        {"left of the listener", {-2, 0, 0}, 1, 0.5f, 0.0f},
        {"straight ahead", {0, 0, 2}, 1, 0.5f, 0.5f},
        {"right but non-positional", {2, 0, 0}, 0, 0.5f, 0.5f},
        {"right, half blended", {2, 0, 0}, 0.5f, 0.25f, 0.5f},
        {"ahead at four times the near distance", {0, 0, 8}, 1, 0.125f, 0.125f},
        {"ahead beyond the far distance", {0, 0, 100}, 1, 0.025f, 0.025f},
    };
    for (const Case& c : cases) {
        // Peaks are taken over the whole capture, so the previous case has to go first.
        output->Clear();
        AudioSource& s = Source(Tone(440, 0.25f), c.At);
        s.SpatialBlend = c.Blend;
        s.MinDistance = 2;
        s.MaxDistance = 40;
        s.Play();
        Run(0.25);
        EXPECT_NEAR(Peak(Out(), 0), c.Left, 0.01f) << c.Name;
        EXPECT_NEAR(Peak(Out(), 1), c.Right, 0.01f) << c.Name;
        // Ends the source before the next case; `s` must not be used after this.
        world.DestroyImmediate(s.GetGameObject());
    }
}

TEST_F(MixFixture, TheListenerFollowsItsObject) {
    listener = &world.CreateGameObject("Ears").AddComponent<AudioListener>();
    AudioSource& s = Source(Tone(440, 2.0f), {0, 0, 0});
    s.SpatialBlend = 1;
    s.Play();
    listener->GetTransform().SetPosition({-3, 0, 0}); // the source is now on its right
    Run(0.25);
    // The first 4410 frames, a tenth of a second, are left out, so only the settled balance is
    // judged and not the way it gets there.
    EXPECT_LT(Peak(Out(), 0, 4410), 0.01f);
    listener->GetTransform().SetEulerAngles({0, 180, 0}); // turned round: now on its left
    // The capture still holds the sound from before the turn; measuring starts behind it.
    const size_t from = output->FrameCount();
    Run(0.25);
    EXPECT_GT(Peak(Out(), 0, from + 4410), 0.1f);
    EXPECT_LT(Peak(Out(), 1, from + 4410), 0.01f);
}

TEST_F(MixFixture, GroupVolumesMultiplyDownTheChainAndChangeLive) {
    AudioMixerGroup master, effects;
    // Groups are linked by plain pointers, so both must outlive every step that mixes this source.
    effects.Parent = &master;
    master.Volume = 0.5f;
    AudioSource& s = Source(Tone(440, 2.0f, 44100, 0.8f));
    s.OutputMixerGroup = &effects;
    s.Volume = 0.5f;
    s.Play();
    Run(0.25);
    // Clip 0.8, source 0.5 and master 0.5 give 0.2; `effects` is still at its default and changes
    // nothing.
    EXPECT_NEAR(Peak(Out(), 0), 0.8f * 0.5f * 0.5f, 0.005f);

    effects.SetVolume(0.5f);
    const size_t from = output->FrameCount();
    Run(0.25);
    // Halving `effects` halves the result to 0.1. The 1000 skipped frames, about 23 ms, leave room
    // for the change to take hold.
    EXPECT_NEAR(Peak(Out(), 0, from + 1000), 0.8f * 0.5f * 0.5f * 0.5f, 0.005f)
        << "heard from the next mix on";
    // Volumes are held to 0..1: 3 becomes 1 and -1 becomes 0, which silences the group whatever
    // its parent has.
    effects.SetVolume(3);
    EXPECT_FLOAT_EQ(effects.CurrentVolume(), 1.0f);
    effects.SetVolume(-1);
    EXPECT_FLOAT_EQ(effects.EffectiveVolume(), 0.0f);
}

TEST(AudioSystemTest, ADelayedSoundStartsHalfASecondLaterInTheOutput) {
    for (float delay : {0.0f, 0.5f}) {
        World world;
        auto out = std::make_unique<MemoryAudioOutput>(44100);
        MemoryAudioOutput& captured = *out;
        AudioSystem system(std::move(out));
        world.AddSystem(&system);
        AudioSource& s = world.CreateGameObject("A").AddComponent<AudioSource>();
        s.SetClip(Tone(440, 0.25f));
        // Before the first frame, whose mix starts at game time 0: output frame i is game time i / 44100.
        s.PlayDelayed(delay);
        for (int i = 0; i < 64; ++i)
            world.Step(Dt);
        const std::vector<float>& samples = captured.Samples();
        // Finds the first left sample that is not exactly zero: frame 1 without a delay, 22051
        // with half a second. If nothing sounded, the search would stop at the end of the capture
        // and the comparison fail.
        size_t first = 0;
        while (first < samples.size() / 2 && samples[first * 2] == 0.0f)
            ++first;
        // A sine starts at zero: its first sound is one sample in.
        EXPECT_EQ(first, size_t(delay * 44100) + 1) << "delay " << delay;
        world.RemoveSystem(&system);
    }
}

TEST_F(MixFixture, NothingClipsHoweverManySourcesPlay) {
    // Thirty full-volume tones from 220 to 423 Hz add up to far more than full scale, so only the
    // limiter can hold them below 1.
    for (int i = 0; i < 30; ++i) {
        AudioSource& s = Source(Tone(220 + 7 * float(i), 0.5f, 44100, 1.0f));
        s.Play();
    }
    Run(0.5);
    // Rules out passing by silence or by turning everything down.
    EXPECT_GT(Peak(Out(), 0), 0.9f) << "loud";
    for (float v : Out())
        ASSERT_LT(std::fabs(v), 1.0f);
}

TEST_F(MixFixture, TheLimiterLeavesQuietSoundAloneAndBendsLoudSoundSmoothly) {
    // Up to 0.8 either way a sample passes unchanged.
    for (float v : {0.0f, 0.3f, -0.8f})
        EXPECT_FLOAT_EQ(AudioMixer::Limit(v), v);
    float last = 0.8f;
    // Covers 0.81 to about 18 in steps of a fifth, from just above the bend to levels that many
    // sources together could reach.
    for (float v = 0.81f; v < 20; v *= 1.2f) {
        const float y = AudioMixer::Limit(v);
        EXPECT_GE(y, last) << v; // rising, until it saturates just below 1
        EXPECT_LT(y, 1.0f) << v;
        EXPECT_FLOAT_EQ(AudioMixer::Limit(-v), -y);
        last = y;
    }
    EXPECT_LT(AudioMixer::Limit(std::numeric_limits<float>::infinity()), 1.0f);
    // NaN fails every comparison and could slip through a plain clamp; here it has to become
    // silence.
    EXPECT_EQ(AudioMixer::Limit(std::nanf("")), 0.0f);
}

TEST_F(MixFixture, PausedStoppedAndInactiveSourcesAreSilentAndALoopWrapsWithoutAGap) {
    AudioSource& paused = Source(Tone(440, 1.0f));
    paused.Play();
    paused.Pause();
    AudioSource& off = Source(Tone(440, 1.0f));
    off.Play();
    off.GetGameObject().SetActive(false);
    Run(0.25);
    EXPECT_EQ(Peak(Out(), 0), 0.0f);

    // Drops the silent quarter second, so the loop is measured from its own first frame.
    output->Clear();
    // 441 samples of an exact 100 Hz cycle, looped: the output must be one unbroken 100 Hz tone.
    AudioSource& loop = Source(Tone(100, 0.01f));
    loop.Loop = true;
    loop.Play();
    Run(0.5);
    // Half a second holds about 100 crossings and each is worth 1 Hz, so the margin forgives two
    // miscounts.
    EXPECT_NEAR(Frequency(Out(), 0, 0, Out().size() / 2, 44100), 100.0, 2.5);
    float largestStep = 0;
    for (size_t i = 1; i < Out().size() / 2; ++i)
        largestStep = std::max(largestStep, std::fabs(Out()[i * 2] - Out()[(i - 1) * 2]));
    // The steepest step of a sine with amplitude 0.5 at 100 Hz is 0.5 * 2 * pi * 100 / 44100,
    // about 0.0071; a tenth is added as slack. A seam that jumped would exceed it.
    EXPECT_LT(largestStep, 0.5f * 2 * 3.1416f * 100 / 44100 * 1.1f) << "no jump at the seam";
}

TEST_F(MixFixture, AClipWhoseSamplesCannotBeMadeIsSilentAndEndsAtOnce) {
    // The length a recipe of 1e308 seconds once promised, with a generator that cannot deliver it:
    // asking for more than max_size() throws std::length_error.
    auto tooMany = []() -> std::vector<float> { return std::vector<float>(SIZE_MAX / 4); };
    // The frame count is promised before the generator runs, which is why it can be checked again
    // after the failure.
    std::shared_ptr<const AudioClip> huge = AudioClip::Deferred("huge", 2147483647, 1, SIZE_MAX / 8, tooMany);
    LogCapture log;
    AudioSource& broken = Source(huge);
    broken.Play();
    AudioSource& fine = Source(Tone(440, 1.0f));
    fine.Play();
    Run(0.25);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[AudioClip] 'huge' could not be made"))
        << log.Entries().size();
    // The failed clip drops its promised length to 0, so its source has nothing left to play.
    EXPECT_EQ(huge->FrameCount(), 0u);
    EXPECT_TRUE(huge->Samples().empty());
    EXPECT_FALSE(broken.IsPlaying());
    EXPECT_TRUE(fine.IsPlaying());
    EXPECT_GT(Peak(Out(), 0), 0.2f) << "the other source is heard";
    Run(0.25);
    EXPECT_EQ(log.Count(LogLevel::Error), 1) << "reported once";
}

TEST_F(MixFixture, AHeadlessSystemMixesNothingAndSourcesKeepTime) {
    // The old system leaves the world before the assignment destroys it. `output` dangles from
    // then on and is not used in this test.
    world.RemoveSystem(audio.get());
    audio = AudioSystem::CreateHeadless();
    world.AddSystem(audio.get());
    EXPECT_FALSE(audio->IsAudible());
    // Asks about all systems, so it holds only because the fixture's audible one is already gone.
    EXPECT_FALSE(AudioSystem::IsAnyAudible());
    AudioSource& s = Source(Tone(440, 0.5f));
    s.Play();
    Run(0.25);
    EXPECT_TRUE(s.IsPlaying());
    Run(0.25);
    EXPECT_FALSE(s.IsPlaying());
    // A clip is rendered when its samples are first asked for, so an unloaded one shows that no
    // mix read it.
    EXPECT_FALSE(s.Clip()->IsLoaded()) << "nothing was rendered";
}

} // namespace
