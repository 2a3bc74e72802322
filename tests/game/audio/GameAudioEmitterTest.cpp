/*
 * Plays and stops emitters placed in the scene and inspects the pooled sources they take from the
 * audio player. The four emitters cover a sound fixed in place, a delayed one that follows its
 * object, a looping one heard everywhere, and one with no sound set. The tests look at both the
 * active and the inactive list, because a source is reused after its sound ends.
 */
#include "game/audio/GameAudioEmitter.h"

#include "AudioTestScene.h"
#include "engine/log/Log.h"
#include "tests/engine/math/MathAssertions.h"

#include <gtest/gtest.h>

using namespace Tovarin::Quellbrand;
using namespace Tovarin::Quellbrand::GameManagement;
using namespace Tovarin::Quellbrand::Testing;
using Engine::Vector3;
using Engine::Testing::Near;

namespace {

struct GameAudioEmitterTest : AudioWorld {
    std::string ExtraObjects() const override {
        return R"(, {"name": "Crate", "position": [2, 0, 3], "components": [{"type": "GameAudioEmitter",
                     "fields": {"Sound": "TestBeep"}}]},
                   {"name": "Cart", "position": [-4, 0, 1], "components": [{"type": "GameAudioEmitter",
                     "fields": {"Sound": "TestBeep", "FollowObject": true, "Delay": 0.5}}]},
                   {"name": "Radio", "components": [{"type": "GameAudioEmitter",
                     "fields": {"Sound": "TestTune", "Positional": false}}]},
                   {"name": "Mute", "components": [{"type": "GameAudioEmitter"}]})";
    }
    GameAudioEmitter& Emitter(const char* name) {
        return *world.Find(name)->GetComponent<GameAudioEmitter>();
    }
    // The source taken last is at the back of the list, which must not be empty here.
    PooledAudio* Last() const { return player->ActiveSources().back().Get(); }
};

TEST_F(GameAudioEmitterTest, PlaysItsSoundWhereItStandsOrEverywhere) {
    Emitter("Crate").Play();
    ASSERT_EQ(Playing(), std::vector<const GameAudio*>{beep});
    EXPECT_FLOAT_EQ(SourceOf(Last()).SpatialBlend, 1);
    EXPECT_TRUE(Near(Last()->GetTransform().Position(), Vector3(2, 0, 3)));
    EXPECT_FALSE(Last()->Pivot) << "it does not follow unless asked";

    Emitter("Radio").Play();
    ASSERT_EQ(Playing(), (std::vector<const GameAudio*>{beep, tune}));
    EXPECT_FLOAT_EQ(SourceOf(Last()).SpatialBlend, 0);

    Emitter("Cart").Play();
    PooledAudio* cart = Last();
    // No frame has passed since Play and the delay is 0.5 s, so the playhead is still before the
    // clip's start and reads as negative.
    EXPECT_LT(SourceOf(cart).PlayheadAt(world.GetClock().Now), 0) << "waits for its delay";
    world.Find("Cart")->GetTransform().SetPosition({-4, 0, 6});
    world.Step(Dt);
    EXPECT_TRUE(Near(cart->GetTransform().Position(), Vector3(-4, 0, 6))) << "moves with its object";

    Engine::LogCapture log;
    Emitter("Mute").Play();
    // The crate's beep, the radio's loop and the cart's beep are still active, as one frame of
    // 0.125 s has run since the first Play.
    EXPECT_EQ(Playing().size(), 3u) << "an emitter without a sound plays nothing";
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(GameAudioEmitterTest, StopEndsOnlyTheSoundItStartedWhileItStillPlaysIt) {
    Emitter("Radio").Play();
    PooledAudio* music = Last();
    // Four times the tune's length of 0.25 s, so a sound that did not loop would have ended.
    Run(1.0);
    ASSERT_EQ(Playing(), std::vector<const GameAudio*>{tune}) << "a loop plays until stopped";
    Emitter("Radio").Stop();
    EXPECT_TRUE(Playing().empty());
    EXPECT_EQ(player->InactiveSources().back().Get(), music) << "back in the pool";

    Emitter("Crate").Play();
    Run(1.0); // the beep has ended and its source went back to the pool
    ASSERT_TRUE(Playing().empty());
    Emitter("Cart").Play();
    ASSERT_EQ(Last(), music) << "the same source serves the next sound";
    // The source now serves the cart, and both emitters use the same TestBeep, so comparing the
    // sound alone could not tell whose play this is.
    Emitter("Crate").Stop();
    EXPECT_EQ(Playing(), std::vector<const GameAudio*>{beep}) << "the cart's beep, not the crate's any more";
    Emitter("Cart").Stop();
    EXPECT_TRUE(Playing().empty());
}

} // namespace
