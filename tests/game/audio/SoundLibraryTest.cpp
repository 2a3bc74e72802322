/*
 * Loads the game's real Boot scene from the source assets and checks the shipped sounds rather
 * than test ones. The tests compare the settings files on disk with the player's list, render the
 * clips to measure loudness and endings, and follow the level's result to the sounds that are
 * playing. SetUp has to register the game types and hand over the assets before it loads the
 * scene, and it fails the test early if there is no player.
 */
#include "engine/assets/AssetDatabase.h"
#include "engine/log/Log.h"
#include "game/GameTypes.h"
#include "game/audio/GameAudio.h"
#include "game/audio/GameAudioCues.h"
#include "game/audio/GameAudioPlayer.h"
#include "game/flow/SignalBus.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>

using namespace Tovarin::Quellbrand;

namespace {

// The game's own sound library, as the start-up scene loads it.
struct SoundLibraryTest : testing::Test {
    Engine::AssetDatabase assets{QB_SOURCE_ASSET_DIR};
    Engine::World world;
    GameManagement::GameAudioPlayer* player = nullptr;

    void SetUp() override {
        RegisterGameTypes();
        world.SetAssets(&assets);
        ASSERT_TRUE(world.LoadSceneNow("Boot"));
        player = world.FindObjectOfType<GameManagement::GameAudioPlayer>();
        ASSERT_NE(player, nullptr);
    }

    // Every settings file of the GameAudio class.
    std::vector<const GameAudio*> AllSoundAssets() {
        std::vector<const GameAudio*> out;
        // The file name without its extension is the asset's name. The lookup gives null for
        // settings of other types, so those are passed over.
        for (auto& e :
             std::filesystem::directory_iterator(std::filesystem::path(QB_SOURCE_ASSET_DIR) / "settings"))
            if (auto* a = assets.Settings<GameAudio>(e.path().stem().string()))
                out.push_back(a);
        return out;
    }
};

TEST_F(SoundLibraryTest, EverySoundIsInThePlayersListAndEveryEntryIsThere) {
    const std::vector<const GameAudio*> all = AllSoundAssets();
    // The lower bound equals the number of names listed below. It also keeps the loop from passing
    // merely because no files were found.
    EXPECT_GE(all.size(), 18u);
    // Looking the asset up by name and comparing pointers shows that the player holds this very
    // object, not another one of the same name.
    for (const GameAudio* a : all)
        EXPECT_EQ(player->GetAudio(a->Name()), a) << a->Name();
    for (const GameAudio* a : player->Audios)
        EXPECT_NE(a, nullptr) << "an entry names no GameAudio asset";
    for (const char* name :
         {"SfxShot", "SfxGrenadeThrow", "SfxGrenadeBlast", "SfxBombWhistle", "SfxBombBlast", "SfxLaserHum",
          "SfxVoidZoneWarning", "SfxVoidZoneBurst", "SfxPickupAmmo", "SfxPickupGrenade", "SfxBossHit",
          "SfxBossTaunt", "SfxBossDeath", "SfxStickmanDeath", "SfxUIClick", "StingerWin", "StingerLose",
          "MusicFight"})
        EXPECT_NE(player->GetAudio(name), nullptr) << name;
}

TEST_F(SoundLibraryTest, EveryClipRendersAudiblyInsideFullScaleAndLoopsAreSeamless) {
    Engine::LogCapture log;
    for (const GameAudio* a : AllSoundAssets()) {
        std::vector<const Engine::SynthClip*> clips{&a->Clip};
        for (auto& extra : a->AdditionalClips)
            clips.push_back(&extra);
        EXPECT_NE(a->Mixer, nullptr) << a->Name();
        // rfind with position 0 tests for a prefix. Both sides must agree, so a sound is in the
        // Music group exactly when its name starts with "Music".
        EXPECT_EQ(a->Group == GameAudioGroup::Music, a->Name().rfind("Music", 0) == 0) << a->Name();
        for (const Engine::SynthClip* clip : clips) {
            const std::vector<float> s = clip->Render(a->Name());
            ASSERT_EQ(s.size(), clip->FrameCount()) << a->Name();
            float peak = 0;
            for (float v : s) {
                // Checked before the peak is taken, since std::max would pass over a NaN sample
                // and hide it.
                ASSERT_TRUE(std::isfinite(v)) << a->Name();
                peak = std::max(peak, std::fabs(v));
            }
            EXPECT_GT(peak, 0.1f) << a->Name() << " is too quiet";
            EXPECT_LT(peak, 1.0f) << a->Name();
            if (a->Loop) {
                EXPECT_TRUE(clip->Seamless) << a->Name() << " loops: its seam must not click";
            } else {
                // A one-shot fades out instead of being cut off at its end.
                EXPECT_LT(std::fabs(s.back()), 0.05f) << a->Name();
            }
        }
    }
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0);
}

TEST_F(SoundLibraryTest, TheMusicLoopsFromTheStartAndTheLevelsResultPlaysAStinger) {
    // The cues have their music source after the first frame.
    world.Step(1 / 60.f);
    auto* cues = world.FindObjectOfType<GameManagement::GameAudioCues>();
    ASSERT_NE(cues, nullptr);
    ASSERT_NE(cues->MusicSource(), nullptr);
    EXPECT_EQ(cues->MusicSource()->Audio, player->GetAudio("MusicFight"));

    // The signals are shared by the whole process, so the value is remembered and restored
    // straight after the raise. It must be false before LevelFinish is raised, because the cue is
    // chosen while the listeners run.
    const bool before = SignalBus::LevelSucceed.Value();
    SignalBus::LevelSucceed.SetValue(false);
    SignalBus::LevelFinish.Raise();
    SignalBus::LevelSucceed.SetValue(before);
    std::vector<std::string> playing;
    for (auto& h : player->ActiveSources())
        playing.push_back(h->Audio->Name());
    // The active list keeps the order of starting, so the music comes first and the stinger is
    // added behind it while the music plays on.
    EXPECT_EQ(playing, (std::vector<std::string>{"MusicFight", "StingerLose"}));
}

} // namespace
