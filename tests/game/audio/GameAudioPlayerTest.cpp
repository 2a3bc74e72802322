/*
 * Plays sounds through a GameAudioPlayer and checks the pooled source that comes back: its volume,
 * start time, position, and its moves between the active and inactive lists. Most tests use the
 * AudioWorld fixture, which supplies the world, the player and the sounds beep, tune and trio;
 * they advance time with Run or world.Step and then look at the pool again. The two setup tests
 * build their own world instead, one to load a scene with broken sound settings and listen to the
 * mixed output, the other to play without a source template.
 */
#include "game/audio/GameAudioPlayer.h"

#include "AudioTestScene.h"
#include "engine/audio/AudioSystem.h"
#include "engine/log/Log.h"
#include "engine/random/Random.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <memory>
#include <stdexcept>

using namespace Tovarin::Quellbrand;
using namespace Tovarin::Quellbrand::Testing;
using GameManagement::PooledAudio;

namespace {

using GameAudioPlayerTest = AudioWorld;

TEST_F(GameAudioPlayerTest, VolumesAreClampedAndReachTheActiveSourcesOfTheirGroupAtOnce) {
    PooledAudio* sound = player->Play(beep, 0);
    PooledAudio* music = player->Play(tune, 0);
    ASSERT_TRUE(sound && music);
    // A source's volume is the sound's own volume times the volume of its group. Both groups start
    // at 1, so these two values are the sounds' own: 0.8 for beep and 0.5 for tune.
    EXPECT_FLOAT_EQ(SourceOf(sound).Volume, 0.8f);
    EXPECT_FLOAT_EQ(SourceOf(music).Volume, 0.5f);

    // Values outside 0 to 1 are clamped before they are multiplied: 1.7 is stored as 1 and gives
    // the source 0.8, -0.2 is stored as 0 and silences it. The last case puts the sound volume
    // back to 1, which the later checks for 0.8 depend on.
    const struct { float Set, Stored; } cases[] = {{1.7f, 1}, {-0.2f, 0}, {0.5f, 0.5f}, {1, 1}};
    for (auto c : cases) {
        player->SetSoundVolume(c.Set);
        EXPECT_FLOAT_EQ(player->SoundVolume(), c.Stored) << c.Set;
        EXPECT_FLOAT_EQ(SourceOf(sound).Volume, c.Stored * 0.8f) << c.Set;
        EXPECT_FLOAT_EQ(SourceOf(music).Volume, 0.5f) << "music keeps its volume when sound changes";
    }
    // 0.25 times tune's own 0.5 gives 0.125, while the sound source stays where the last case left
    // it.
    player->SetMusicVolume(0.25f);
    EXPECT_FLOAT_EQ(SourceOf(music).Volume, 0.125f);
    EXPECT_FLOAT_EQ(SourceOf(sound).Volume, 0.8f);
    player->SetMusicVolume(3);
    EXPECT_FLOAT_EQ(player->MusicVolume(), 1);

    PooledAudio* later = player->Play(beep, 0);
    EXPECT_FLOAT_EQ(SourceOf(later).Volume, 0.8f) << "new sounds take the current volume";
}

TEST_F(GameAudioPlayerTest, EachOfThreeClipsIsChosenAboutAThirdOfTheTime) {
    // The generator is shared by the whole process, so its state is kept here and put back by the
    // last statement; otherwise the seed would decide the draws of tests that run later.
    const auto saved = Engine::Random::Generator().GetState();
    // A fixed seed makes the counts the same in each run, so the tolerance below cannot fail by
    // chance.
    Engine::Random::InitState(7);
    std::map<const Engine::AudioClip*, int> counts;
    const int draws = 3000;
    // Counts are kept by clip pointer. 3000 draws over three clips should give about 1000 each,
    // and 900 to 1100 is accepted.
    for (int i = 0; i < draws; ++i)
        counts[GameManagement::GameAudioPlayer::GetRandomClip(*trio).get()]++;
    ASSERT_EQ(counts.size(), 3u);
    // On a map, count tells whether the key is present, so 1 means the main clip was drawn at
    // least once, not that it was drawn once.
    EXPECT_EQ(counts.count(trio->Clip.Clip().get()), 1u) << "the main clip is one of them";
    for (auto& [clip, n] : counts)
        EXPECT_NEAR(n, draws / 3, 100) << clip->Name();

    // A sound without alternatives takes its clip without a draw.
    const auto before = Engine::Random::Generator().GetState();
    EXPECT_EQ(GameManagement::GameAudioPlayer::GetRandomClip(*beep), beep->Clip.Clip());
    EXPECT_EQ(Engine::Random::Generator().GetState(), before);
    Engine::Random::Generator().SetState(saved);
}

TEST_F(GameAudioPlayerTest, ADelayOfZeroStartsAtOnceAndHalfASecondStartsHalfASecondLater) {
    // The two tiny delays, one of them negative, must be treated as no delay at all, so their
    // expected start is exactly 0 and not a few microseconds off.
    const struct {
        float Delay;
        double Start; // seconds after the call at which the clip's first sample plays
    } cases[] = {{0, 0}, {0.000009f, 0}, {-0.000009f, 0}, {0.5f, 0.5}};
    for (auto c : cases) {
        const double now = world.GetClock().Now;
        PooledAudio* pooled = player->Play(beep, c.Delay);
        ASSERT_TRUE(pooled);
        // A source that has yet to start reports a negative playhead: with a delay of 0.5 the
        // playhead is at -0.5 at the moment of the call.
        EXPECT_DOUBLE_EQ(SourceOf(pooled).PlayheadAt(now), -c.Start) << c.Delay;
        EXPECT_TRUE(pooled->Enabled());
        // The clip lasts half a second, so the two runs add up to the delay plus 0.5: for the last
        // case 0.875 s and then 0.125 s, ending at 1 s. The source is back in the pool by then, so
        // the next case starts with nothing playing.
        Run(c.Start + 0.375);
        EXPECT_TRUE(pooled->Enabled()) << c.Delay << ": still playing 3/8 s into the clip";
        Run(0.125);
        EXPECT_FALSE(pooled->Enabled()) << c.Delay << ": the half-second clip has ended";
        EXPECT_EQ(player->ActiveSources().size(), 0u);
    }
}

TEST_F(GameAudioPlayerTest, AReusedLoopedSourceReturnsToThePoolOnceItsOneShotEnds) {
    PooledAudio* looped = player->Play(tune, 0);
    ASSERT_TRUE(looped);
    // A looped sound has no end of its own, so the source must not wait for one; it leaves the
    // active list through Stop.
    EXPECT_FALSE(looped->AutoStop);
    Run(3);
    ASSERT_EQ(player->ActiveSources().size(), 1u) << "a loop stays until stopped";
    // Stop moves the source to the inactive list, switches its object off and drops the clip, all
    // before the next frame.
    looped->Stop();
    EXPECT_EQ(player->ActiveSources().size(), 0u);
    ASSERT_EQ(player->InactiveSources().size(), 1u);
    EXPECT_FALSE(looped->GetGameObject().ActiveSelf());
    EXPECT_EQ(SourceOf(looped).Clip(), nullptr);

    // The source last played a loop. Unless Play sets AutoStop and Loop anew, the one-shot would
    // repeat and the source would never come back to the pool.
    PooledAudio* again = player->Play(beep, 0);
    EXPECT_EQ(again, looped) << "the last returned source is reused first";
    EXPECT_TRUE(again->AutoStop);
    EXPECT_FALSE(SourceOf(again).Loop);
    Run(0.5);
    EXPECT_EQ(player->ActiveSources().size(), 0u);
    EXPECT_EQ(player->InactiveSources().size(), 1u);
    EXPECT_FALSE(again->GetGameObject().ActiveSelf());
}

TEST_F(GameAudioPlayerTest, ThePoolGrowsToTheLargestBurstAndNeverShrinks) {
    // ASSERT_TRUE returns from the function it stands in, without a value, so it needs a lambda
    // that returns void.
    auto burst = [&](int n) {
        for (int i = 0; i < n; ++i)
            ASSERT_TRUE(player->Play(beep, 0));
    };
    // Active and idle sources are both children of the player, so the child count is the size of
    // the whole pool.
    auto pooled = [&] { return player->GetTransform().ChildCount(); };
    burst(8);
    EXPECT_EQ(pooled(), 8u);
    EXPECT_EQ(player->ActiveSources().size(), 8u);
    Run(0.5);
    EXPECT_EQ(player->InactiveSources().size(), 8u);
    burst(5);
    EXPECT_EQ(pooled(), 8u) << "a smaller burst is served from the pool";
    EXPECT_EQ(player->InactiveSources().size(), 3u);
    // No time has passed since the burst of five, so those are still playing. Twelve more take the
    // 3 idle sources and need 9 new ones: 8 + 9 = 17.
    burst(12);
    EXPECT_EQ(pooled(), 17u) << "the three idle sources, then nine new ones";
    Run(0.5);
    EXPECT_EQ(player->InactiveSources().size(), 17u);
    EXPECT_EQ(player->ActiveSources().size(), 0u);
}

TEST_F(GameAudioPlayerTest, PositionalSoundsArePlacedAndParentedOnesFollowAtAFixedOffset) {
    // Giving a position makes the source fully spatial, with a blend of 1; the overload without
    // one plays flat, with a blend of 0.
    PooledAudio* placed = player->Play(beep, Engine::Vector3(3, 0, 4), 0);
    EXPECT_FLOAT_EQ(SourceOf(placed).SpatialBlend, 1);
    EXPECT_TRUE(Engine::Math::Equal(placed->GetTransform().Position(), Engine::Vector3(3, 0, 4)));
    PooledAudio* flat = player->Play(beep, 0);
    EXPECT_FLOAT_EQ(SourceOf(flat).SpatialBlend, 0);

    Engine::GameObject& boss = world.CreateGameObject("Boss");
    boss.GetTransform().SetPosition({10, 0, 0});
    // The offset is the sound's position minus the pivot's at the time of the call: (10, 2, 0) -
    // (10, 0, 0) = (0, 2, 0). After the boss moves to (-5, 0, 1) the sound belongs at (-5, 2, 1).
    PooledAudio* roar = player->Play(beep, Engine::Vector3(10, 2, 0), &boss.GetTransform(), 0);
    EXPECT_TRUE(Engine::Math::Equal(roar->PivotOffset, Engine::Vector3(0, 2, 0)));
    boss.GetTransform().SetPosition({-5, 0, 1});
    // The sound catches up with its pivot during a frame, so one step is needed before its
    // position is read.
    world.Step(Dt);
    EXPECT_TRUE(Engine::Math::Equal(roar->GetTransform().Position(), Engine::Vector3(-5, 2, 1)));
    // Stop must clear both fields, or a sound that reuses this source would still be tied to the
    // boss.
    roar->Stop();
    EXPECT_EQ(roar->Pivot, nullptr);
    EXPECT_TRUE(Engine::Math::Equal(roar->PivotOffset, Engine::Vector3(0.0f)));
}

TEST_F(GameAudioPlayerTest, PauseAndResumeHoldTheSoundWithoutTouchingThePool) {
    PooledAudio* pooled = player->Play(beep, 0);
    // A quarter second plays, the pause holds for two seconds, and the remaining quarter plays
    // after Resume in two halves. A paused source makes no progress, and that must not be mistaken
    // for the end of the clip.
    Run(0.25);
    pooled->Pause();
    Run(2);
    EXPECT_TRUE(pooled->Enabled());
    EXPECT_EQ(player->ActiveSources().size(), 1u);
    pooled->Resume();
    Run(0.125);
    EXPECT_TRUE(pooled->Enabled());
    Run(0.125);
    EXPECT_FALSE(pooled->Enabled());
}

TEST_F(GameAudioPlayerTest, GetAudioMatchesTheAssetNameExactly) {
    EXPECT_EQ(player->GetAudio("TestTune"), tune);
    // Neither a different case nor a shortened name may match.
    EXPECT_EQ(player->GetAudio("testtune"), nullptr);
    EXPECT_EQ(player->GetAudio("TestTun"), nullptr);
    EXPECT_EQ(player->GetAudio(""), nullptr);
}

TEST_F(GameAudioPlayerTest, AnUnknownGroupFailsAfterASourceWasTaken) {
    // Data cannot name such a group (the loader refuses it), so it is set in code.
    GameAudio odd;
    odd.SetName("TestOdd");
    odd.Group = static_cast<GameAudioGroup>(7);
    odd.Clip = beep->Clip;
    EXPECT_THROW(player->Play(&odd, 0), std::out_of_range);
    // The source counted here is the one Play took before it threw. The call with a null sound
    // must leave that count as it is.
    EXPECT_EQ(player->ActiveSources().size(), 1u);
    EXPECT_EQ(player->Play(nullptr, 0), nullptr) << "no sound: nothing is taken";
    EXPECT_EQ(player->ActiveSources().size(), 1u);
}

TEST_F(GameAudioPlayerTest, TheListeningObjectFollowsThePivot) {
    Engine::GameObject& camera = world.CreateGameObject("Camera");
    player->Pivot = &camera;
    player->LocalPosToPivot = {0, 1, -2};
    camera.GetTransform().SetPosition({4, 5, 6});
    camera.GetTransform().SetEulerAngles({10, 90, 0});
    world.Step(Dt);
    // The offset is added along the world axes and is not turned with the camera: (4, 5, 6) + (0,
    // 1, -2) = (4, 6, 4), in spite of the 90 degree yaw. The rotation is copied from the camera as
    // it is.
    EXPECT_TRUE(Engine::Math::Equal(player->GetTransform().Position(), Engine::Vector3(4, 6, 4)));
    EXPECT_TRUE(Engine::Math::Equal(player->GetTransform().Rotation(), camera.GetTransform().Rotation()));
}

// The synthesized sounds' settings with the numbers that once overflowed a clip's sample count and
// threw inside Awake, leaving a player that crashed the mixer later.
TEST(GameAudioPlayerSetupTest, SoundSettingsWithNumbersOutOfRangeAreReportedAndPlayWithTheDefaults) {
    // The types are registered first because the settings and the scene below name them as text.
    Tovarin::Quellbrand::RegisterGameTypes();
    Engine::AssetDatabase assets{QB_SOURCE_ASSET_DIR};
    Engine::World world;
    world.SetAssets(&assets);
    auto output = std::make_unique<Engine::MemoryAudioOutput>(8000);
    // The reference is taken before the pointer is moved away. It stays valid afterwards because
    // the move hands over ownership and leaves the output object where it is.
    Engine::MemoryAudioOutput& heard = *output;
    Engine::AudioSystem audio(std::move(output));
    world.AddSystem(&audio);

    struct Case {
        const char* Clip;  // the members of the sound's clip besides its one layer
        const char* Field; // what the error names
    };
    // The cases separate three kinds of failure: numbers the field's type cannot hold, such as
    // -1e39 for a float; numbers that fit but lie outside the allowed range, such as 2147483647,
    // the largest int; and 18446744073709551616, which is 2 to the 64th and too large even for an
    // unsigned 64-bit integer. Some cases pin the whole message, others just the field it names.
    const Case cases[] = {
        {R"("Duration": 1e308)", "field 'Clip.Duration': the number 1e+308 does not fit a float"},
        {R"("Duration": 100000)", "field 'Clip.Duration': the value 100000 is out of range (from 0 to 300)"},
        {R"("Duration": -1e39)", "field 'Clip.Duration'"},
        {R"("SampleRate": 3000000000)",
         "field 'Clip.SampleRate': the integer 3000000000 does not fit an int"},
        {R"("SampleRate": 0)", "field 'Clip.SampleRate': the value 0 is out of range (from 8000 to 96000)"},
        {R"("SampleRate": 2147483647)", "field 'Clip.SampleRate'"},
        {R"("SampleRate": 18446744073709551616)", "field 'Clip.SampleRate': expected an integer"},
        {R"("SampleRate": 18446744073709551615)", "field 'Clip.SampleRate'"},
    };
    std::string names;
    Engine::LogCapture log;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::string name = "TestBroken" + std::to_string(i);
        // The case's member is spliced in front of a 440 Hz layer, which gives the clip something
        // to sound. The settings are checked as they are added, so the error can be looked up
        // right after this call.
        assets.AddSettings(name, std::string(R"({"type": "GameAudio", "fields": {"Clip": {)") +
                                     cases[i].Clip + R"(, "Layers": [{"Frequency": 440}]}}})");
        EXPECT_TRUE(
            log.Contains(Engine::LogLevel::Error, name + ".json: settings GameAudio, " + cases[i].Field))
            << cases[i].Clip << " -> " << (log.Entries().empty() ? "nothing" : log.Entries().back().Message);
        EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "is used")) << "the message names the default";
        // Builds the body of the scene's list as quoted names: "TestBroken0", "TestBroken1" and so
        // on.
        names += (i ? ", \"" : "\"") + name + "\"";
    }
    // One error per case, so none is reported twice. The count is compared again after the scene
    // has loaded, to show that making the clips adds no further error.
    ASSERT_EQ(log.Count(Engine::LogLevel::Error), int(std::size(cases)));
    assets.AddScene("BrokenSounds",
                    R"({"objects": [{"name": "Audio", "components": [{"type": "GameAudioPlayer",
        "fields": {"sourcePrefab": "PooledAudioSource", "Audios": [)" +
                        names + "]}}]}]}");
    ASSERT_TRUE(world.LoadSceneNow("BrokenSounds"));
    auto* player = world.FindObjectOfType<GameManagement::GameAudioPlayer>();
    ASSERT_NE(player, nullptr) << "Awake made every clip and the player stays";
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), int(std::size(cases))) << log.Entries().back().Message;

    for (const GameAudio* sound : player->Audios) {
        ASSERT_NE(sound, nullptr);
        // The rejected value gives way to the field's default while the sound itself is kept: 1
        // second and 44100 samples per second.
        EXPECT_FLOAT_EQ(sound->Clip.Duration, 1) << sound->Name();
        EXPECT_EQ(sound->Clip.SampleRate, 44100) << sound->Name();
        EXPECT_TRUE(sound->Clip.Clip(sound->Name())->IsLoaded()) << sound->Name();
        ASSERT_NE(player->Play(sound, 0), nullptr);
    }
    for (int i = 0; i < 4; ++i)
        world.Step(Dt);
    // 4 frames of 1/8 s are half a second, and 0.5 times 8000 is 4000.
    EXPECT_EQ(heard.FrameCount(), 4000u) << "four frames of 1/8 s at 8000 Hz";
    float peak = 0;
    for (float sample : heard.Samples())
        peak = std::max(peak, std::fabs(sample));
    EXPECT_GT(peak, 0.1f) << "the sounds play";
    // The world holds a pointer to the audio system, which is declared later and so destroyed
    // first; it has to be taken out before that happens.
    world.RemoveSystem(&audio);
}

TEST(GameAudioPlayerSetupTest, WithoutASourceTemplateNothingPlaysAndTheErrorNamesThePlayer) {
    Tovarin::Quellbrand::RegisterGameTypes();
    Engine::World world;
    auto& player = world.CreateGameObject("Audio").AddComponent<GameManagement::GameAudioPlayer>();
    GameAudio sound;
    Engine::LogCapture log;
    // Play reports the missing template in the log and returns null instead of throwing, so
    // callers have to expect a null source.
    EXPECT_EQ(player.Play(&sound, 0), nullptr);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "[GameAudioPlayer] 'Audio'"));
}

} // namespace
