// A world with the game's audio player as the start-up scene would make it, built from data, with
// a few small sounds whose lengths are exact in binary. Test code only.
#pragma once

#include "engine/assets/AssetDatabase.h"
#include "engine/audio/AudioSource.h"
#include "engine/math/Math.h"
#include "engine/world/World.h"
#include "game/GameTypes.h"
#include "game/audio/GameAudioPlayer.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace Tovarin::Quellbrand::Testing {

// Frames of 1/8 s.
inline constexpr float Dt = 0.125f;

struct AudioWorld : testing::Test {
    // Before any settings text is parsed, also by derived fixtures' own SetUp.
    AudioWorld() { RegisterGameTypes(); }

    Engine::AssetDatabase assets{QB_SOURCE_ASSET_DIR};
    Engine::World world;
    GameManagement::GameAudioPlayer* player = nullptr;
    const GameAudio* beep = nullptr; // Sound, 0.5 s, Volume 0.8
    const GameAudio* tune = nullptr; // Music, looped, Volume 0.5
    const GameAudio* trio = nullptr; // Sound, a main clip and two alternatives

    static std::string Tone(const char* seconds, int hz) {
        return std::string("{\"Duration\": ") + seconds +
               ", \"SampleRate\": 8000, \"Layers\": [{\"Frequency\": " + std::to_string(hz) + "}]}";
    }

    // Extra members of the player object's component list, and extra scene objects, as JSON
    // text starting with a comma.
    virtual std::string ExtraComponents() const { return ""; }
    virtual std::string ExtraObjects() const { return ""; }

    void SetUp() override {
        assets.AddSettings("TestBeep", "{\"type\": \"GameAudio\", \"fields\": {\"Clip\": " +
                                           Tone("0.5", 440) + ", \"Volume\": 0.8}}");
        assets.AddSettings("TestTune",
                           "{\"type\": \"GameAudio\", \"fields\": {\"Group\": \"Music\", \"Clip\": " +
                               Tone("0.25", 220) + ", \"Loop\": true, \"Volume\": 0.5}}");
        assets.AddSettings("TestTrio", "{\"type\": \"GameAudio\", \"fields\": {\"Clip\": " +
                                           Tone("0.25", 300) + ", \"AdditionalClips\": [" +
                                           Tone("0.25", 400) + ", " + Tone("0.25", 500) + "]}}");
        assets.AddScene("AudioTest",
                        "{\"objects\": [{\"name\": \"Audio\", \"components\": [{\"type\": "
                        "\"GameAudioPlayer\", \"fields\": {\"sourcePrefab\": \"PooledAudioSource\", "
                        "\"Audios\": [\"TestBeep\", \"TestTune\", \"TestTrio\"]}}" +
                            ExtraComponents() + "]}" + ExtraObjects() + "]}");
        world.SetAssets(&assets);
        ASSERT_TRUE(world.LoadSceneNow("AudioTest"));
        player = world.FindObjectOfType<GameManagement::GameAudioPlayer>();
        ASSERT_NE(player, nullptr);
        beep = player->GetAudio("TestBeep");
        tune = player->GetAudio("TestTune");
        trio = player->GetAudio("TestTrio");
        ASSERT_TRUE(beep && tune && trio);
        world.Step(Dt);
    }

    void Run(double seconds) {
        const double until = world.GetClock().Now + seconds;
        while (world.GetClock().Now < until)
            world.Step(Dt);
    }
    // The sounds the active sources play, in the order they were taken.
    std::vector<const GameAudio*> Playing() const {
        std::vector<const GameAudio*> out;
        for (auto& h : player->ActiveSources())
            if (auto* p = h.Get())
                out.push_back(p->Audio);
        return out;
    }
    static Engine::AudioSource& SourceOf(GameManagement::PooledAudio* pooled) {
        return pooled->Source.Checked();
    }
};

} // namespace Tovarin::Quellbrand::Testing
