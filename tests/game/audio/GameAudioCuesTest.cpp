/*
 * Checks that signals raised by the game turn into the right sounds. The fixture registers four
 * cue sounds and puts the cues component on the same object as the audio player, next to the
 * looping music. Each playback test raises signals and compares the whole list of active sounds,
 * so an extra or missing one fails. The signals are static and outlive a test's world, which is
 * why their values are put back afterwards.
 */
#include "game/audio/GameAudioCues.h"

#include "AudioTestScene.h"
#include "engine/log/Log.h"
#include "game/boss/BossMain.h"
#include "game/flow/SignalBus.h"

#include <gtest/gtest.h>

using namespace Tovarin::Quellbrand;
using namespace Tovarin::Quellbrand::Testing;

namespace {

struct GameAudioCuesTest : AudioWorld {
    const GameAudio* win = nullptr;
    const GameAudio* lose = nullptr;
    const GameAudio* bossDeath = nullptr;
    const GameAudio* playerDeath = nullptr;

    std::string ExtraComponents() const override {
        return ", {\"type\": \"GameAudioCues\", \"fields\": {\"Music\": \"TestTune\", \"LevelWin\": "
               "\"CueWin\", "
               "\"LevelLose\": \"CueLose\", \"BossDeath\": \"CueBoss\", \"PlayerDeath\": \"CuePlayer\"}}";
    }
    // The cue settings are added before the base set-up, because that loads the scene whose
    // component refers to them by name.
    void SetUp() override {
        for (const char* name : {"CueWin", "CueLose", "CueBoss", "CuePlayer"})
            assets.AddSettings(name,
                               "{\"type\": \"GameAudio\", \"fields\": {\"Clip\": " + Tone("0.5", 330) + "}}");
        AudioWorld::SetUp();
        win = assets.Settings<GameAudio>("CueWin");
        lose = assets.Settings<GameAudio>("CueLose");
        bossDeath = assets.Settings<GameAudio>("CueBoss");
        playerDeath = assets.Settings<GameAudio>("CuePlayer");
    }
    // Runs while the world still exists, so the next test starts without a lost level or a pointer
    // to this world's boss.
    void TearDown() override {
        SignalBus::LevelSucceed.SetValue(true);
        SignalBus::CurrentBoss.SetValue(nullptr);
    }
};

TEST_F(GameAudioCuesTest, TheMusicStartsWithTheFirstFrameAndLoopsForTheWholeRun) {
    ASSERT_EQ(Playing(), std::vector<const GameAudio*>{tune});
    auto* cues = world.FindObjectOfType<GameManagement::GameAudioCues>();
    ASSERT_NE(cues->MusicSource(), nullptr);
    EXPECT_TRUE(SourceOf(cues->MusicSource()).Loop);
    // The tune lasts 0.25 s, so 30 s covers 120 passes.
    Run(30);
    EXPECT_EQ(Playing(), std::vector<const GameAudio*>{tune});
}

TEST_F(GameAudioCuesTest, TheLevelsResultPlaysTheWinOrTheLossStinger) {
    SignalBus::LevelSucceed.SetValue(true);
    SignalBus::LevelFinish.Raise();
    EXPECT_EQ(Playing(), (std::vector<const GameAudio*>{tune, win}));
    // Each stinger lasts 0.5 s; after 1 s the tune alone remains.
    Run(1);
    SignalBus::LevelSucceed.SetValue(false);
    SignalBus::LevelFinish.Raise();
    EXPECT_EQ(Playing(), (std::vector<const GameAudio*>{tune, lose}));
}

TEST_F(GameAudioCuesTest, DeathsPlayTheirSoundsButNotWhenALevelUnloadsItsActors) {
    SignalBus::BossDead.Raise();
    SignalBus::PlayerDead.Raise();
    EXPECT_EQ(Playing(), (std::vector<const GameAudio*>{tune, bossDeath, playerDeath}));
    Run(1);

    Engine::LogCapture quiet; // a boss without settings says so
    auto& boss = world.CreateGameObject("Boss").AddComponent<BossMain>();
    // The flag imitates a level being unloaded: the signal that added a sound above must now add
    // none.
    boss.IsDeleting = true;
    SignalBus::BossDead.Raise();
    EXPECT_EQ(Playing(), std::vector<const GameAudio*>{tune});
}

TEST_F(GameAudioCuesTest, NoListenerIsLeftBehindWhenTheCuesAreDestroyed) {
    // Compared with a count taken beforehand, since other listeners may be registered too.
    const size_t before = SignalBus::LevelFinish.ListenerCount();
    world.DestroyImmediate(*world.FindObjectOfType<GameManagement::GameAudioCues>());
    EXPECT_EQ(SignalBus::LevelFinish.ListenerCount(), before - 1);
}

} // namespace
