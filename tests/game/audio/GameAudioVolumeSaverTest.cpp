/*
 * Checks that the music and sound volumes survive a restart through the world's key-value store.
 * Text is put in the store before the scene is made, the saver on the player's object applies it,
 * and the tests then change volumes and compare the stored text. Writes are expected once a change
 * has settled, or at once when the game goes to the background or quits.
 */
#include "game/audio/GameAudioVolumeSaver.h"

#include "AudioTestScene.h"
#include "engine/log/Log.h"
#include "engine/storage/KeyValueStore.h"

#include <gtest/gtest.h>

using namespace Tovarin::Quellbrand;
using namespace Tovarin::Quellbrand::Testing;

namespace {

constexpr const char* Key = "AudioVolumes";

struct GameAudioVolumeSaverTest : AudioWorld {
    std::string stored; // put in the store before the scene is made; empty: nothing stored

    std::string ExtraComponents() const override { return ", {\"type\": \"GameAudioVolumeSaver\"}"; }
    void SetUp() override {
        // This has to come before the base SetUp, which makes the scene; the saver would otherwise
        // find an empty store.
        if (!stored.empty())
            world.Storage().SetString(Key, stored);
        AudioWorld::SetUp();
    }
    std::string Saved() { return world.Storage().GetString(Key); }
};

struct StoredVolumes : GameAudioVolumeSaverTest {
    // The text is set in the constructor because GoogleTest constructs the fixture before it calls
    // SetUp.
    StoredVolumes() { stored = "{\"MusicVolume\":0.25,\"SoundVolume\":0.5}"; }
};

TEST_F(StoredVolumes, TheStoredVolumesReachThePlayerBeforeAnySoundPlays) {
    EXPECT_FLOAT_EQ(player->MusicVolume(), 0.25f);
    EXPECT_FLOAT_EQ(player->SoundVolume(), 0.5f);
}

TEST_F(StoredVolumes, AChangeIsWrittenOnceItHasSettled) {
    player->SetMusicVolume(0.75f);
    Run(0.25);
    // The second change restarts the wait. A quarter second later nothing is written, although
    // half a second has passed since the first change; the further half second is enough.
    player->SetMusicVolume(1);
    Run(0.25);
    EXPECT_EQ(Saved(), stored) << "a volume still moving is not written";
    Run(0.5);
    EXPECT_EQ(Saved(), "{\"MusicVolume\":1.0,\"SoundVolume\":0.5}");
}

TEST_F(StoredVolumes, GoingToTheBackgroundOrQuittingWritesAnUnsavedChangeAtOnce) {
    player->SetSoundVolume(0.75f);
    world.SendApplicationPause(false);
    EXPECT_EQ(Saved(), stored) << "returning from the background writes nothing";
    world.SendApplicationPause(true);
    EXPECT_EQ(Saved(), "{\"MusicVolume\":0.25,\"SoundVolume\":0.75}");
    player->SetSoundVolume(0);
    world.SendApplicationQuit();
    EXPECT_EQ(Saved(), "{\"MusicVolume\":0.25,\"SoundVolume\":0.0}");
}

TEST_F(GameAudioVolumeSaverTest, NothingIsWrittenWhileTheVolumesStayAsTheyWere) {
    EXPECT_FLOAT_EQ(player->MusicVolume(), 1);
    Run(2);
    world.SendApplicationPause(true);
    world.SendApplicationQuit();
    EXPECT_FALSE(world.Storage().HasKey(Key));
}

struct UnreadableVolumes : GameAudioVolumeSaverTest {
    // As a member, the capture already exists when SetUp makes the scene, so it sees the warning
    // given there.
    Engine::LogCapture log;
    UnreadableVolumes() { stored = "loud"; }
};

TEST_F(UnreadableVolumes, AreReportedAndKeptUntilTheVolumesChange) {
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning,
                             "[GameAudioVolumeSaver] The stored volumes [AudioVolumes] in the in-memory store"))
        << "the record and the store it is in";
    EXPECT_FLOAT_EQ(player->MusicVolume(), 1);
    // Quitting writes only a change, so the unreadable text is left as it was.
    world.SendApplicationQuit();
    EXPECT_EQ(Saved(), "loud");
}

} // namespace
