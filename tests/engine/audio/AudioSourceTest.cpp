/*
 * Checks when a source counts as playing and where its playhead stands, using the world's clock
 * alone: no AudioSystem is added, so nothing here is mixed. The fixture gives one source a
 * half-second clip and moves past the first frame. Tests then play, pause or stop it and let Watch
 * advance the clock, recording the playing flag after each step.
 */
#include "engine/audio/AudioSource.h"

#include "engine/world/World.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

using Engine::AudioClip;
using Engine::AudioSource;

// Frames of 1/8 s: every time below is exact in binary, so "exactly the clip's length" is testable.
constexpr float Dt = 0.125f;

struct AudioSourceTest : testing::Test {
    Engine::World world;
    AudioSource* source = nullptr;

    void SetUp() override {
        source = &world.CreateGameObject("Speaker").AddComponent<AudioSource>();
        source->SetClip(Clip(0.5));
        // Spending that frame here means each step inside a test moves time by a full Dt.
        world.Step(Dt); // the clock is at 0 during the first frame
    }
    // The sample values do not matter, only their number: 0.5 s at 8000 Hz is 4000 frames.
    static std::shared_ptr<AudioClip> Clip(double seconds) {
        return AudioClip::FromSamples("tone", 8000, 1, std::vector<float>(size_t(seconds * 8000), 0.25f));
    }
    // Steps until the clock reads `seconds` after now; returns the playing flag seen at each frame.
    std::vector<bool> Watch(double seconds) {
        std::vector<bool> seen;
        const double until = world.GetClock().Now + seconds;
        // Needs no rounding slack, because sums of eighths are exact: 0.625 s is five steps and
        // five flags.
        while (world.GetClock().Now < until) {
            world.Step(Dt);
            seen.push_back(source->IsPlaying());
        }
        return seen;
    }
};

TEST_F(AudioSourceTest, AOneShotPlaysForExactlyItsClipsLengthOfGameTime) {
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_DOUBLE_EQ(source->Time(), 0.0);
    // 0.125, 0.25 and 0.375 s in: playing; 0.5 s in, the clip has run out.
    EXPECT_EQ(Watch(0.625), (std::vector<bool>{true, true, true, false, false}));
}

TEST_F(AudioSourceTest, ADelayCountsAsPlayingAndShiftsTheWholeClip) {
    source->PlayDelayed(0.5f);
    EXPECT_TRUE(source->IsPlaying());
    Watch(0.375);
    EXPECT_DOUBLE_EQ(source->Time(), 0.0) << "still waiting";
    // The playhead runs below zero during the delay, 0.375 - 0.5 = -0.125, while Time() stays at
    // 0.
    EXPECT_DOUBLE_EQ(source->PlayheadAt(world.GetClock().Now), -0.125);
    Watch(0.25);
    // 0.625 s after the call, less the delay of 0.5 s.
    EXPECT_DOUBLE_EQ(source->Time(), 0.125);
    // It started at 0.5 s from the call: it ends 1 s from the call.
    EXPECT_EQ(Watch(0.5), (std::vector<bool>{true, true, false, false}));
}

TEST_F(AudioSourceTest, PauseHoldsTheSoundAndItsEndWithoutEndingIt) {
    source->Play();
    Watch(0.25);
    source->Pause();
    // Longer than the whole clip, so a pause that let time run on would have ended the sound.
    Watch(1.0);
    EXPECT_TRUE(source->IsPlaying()) << "a paused sound is still under way";
    EXPECT_TRUE(source->IsPaused());
    EXPECT_DOUBLE_EQ(source->Time(), 0.25);
    source->Resume();
    EXPECT_FALSE(source->IsPaused());
    // A quarter second is left: at 0.375 s of the clip it still plays, at 0.5 s it ends.
    EXPECT_EQ(Watch(0.375), (std::vector<bool>{true, false, false}));
}

TEST_F(AudioSourceTest, PausingASoundThatHasEndedDoesNotBringItBack) {
    source->Play();
    // Runs past the end at 0.5 s, so Pause and Resume meet a sound that is already over.
    Watch(0.75);
    source->Pause();
    EXPECT_FALSE(source->IsPlaying());
    source->Resume();
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioSourceTest, ALoopPlaysUntilStoppedWithItsTimeWrapping) {
    source->Loop = true;
    source->Play();
    Watch(1.625);
    EXPECT_TRUE(source->IsPlaying());
    // 1.625 s is three passes of 0.5 s and 0.125 s into the fourth.
    EXPECT_DOUBLE_EQ(source->Time(), 0.125);
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_DOUBLE_EQ(source->Time(), 0.0);
}

TEST_F(AudioSourceTest, PlayingAgainRestartsAndChangingTheClipStops) {
    source->Play();
    Watch(0.375);
    source->Play();
    EXPECT_DOUBLE_EQ(source->Time(), 0.0);
    // The new clip is longer than the time played so far, so it is the change itself that stops
    // the source.
    source->SetClip(Clip(2));
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioSourceTest, WithoutAClipOrWhenDisabledNothingPlays) {
    source->SetClip(nullptr);
    source->Play();
    EXPECT_FALSE(source->IsPlaying());

    source->SetClip(Clip(2));
    source->Play();
    source->SetEnabled(false);
    EXPECT_FALSE(source->IsPlaying());
    source->SetEnabled(true);
    // Played again so that deactivating the object has a running sound to stop.
    source->Play();
    source->GetGameObject().SetActive(false);
    EXPECT_FALSE(source->IsPlaying()) << "deactivating the object stops the source";
}

TEST_F(AudioSourceTest, TheRegistryListsLiveSourcesInCreationOrder) {
    AudioSource& second = world.CreateGameObject("Second").AddComponent<AudioSource>();
    // A reference to the live registry, not a snapshot: the search after the destruction sees the
    // change through it.
    const auto& all = AudioSource::All();
    // Searched for instead of indexed, so other entries in the registry do not disturb the test.
    auto first = std::find(all.begin(), all.end(), source);
    auto next = std::find(all.begin(), all.end(), &second);
    ASSERT_NE(first, all.end());
    ASSERT_NE(next, all.end());
    EXPECT_LT(first, next);
    world.DestroyImmediate(second.GetGameObject());
    world.Step(Dt);
    // Searches afresh, since removing an element may invalidate the iterators found earlier.
    EXPECT_EQ(std::find(all.begin(), all.end(), &second), all.end());
}

} // namespace
