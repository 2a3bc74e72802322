// Plays the game's sounds on the signal bus's events: the music from the start, looping for the
// whole run; the win or loss stinger when a level's result shows; the boss's and the stickman's
// deaths. Every sound goes through the GameAudioPlayer; a sound left empty is simply not played.
#pragma once

#include "engine/assets/Reflection.h"
#include "engine/handle/Handle.h"
#include "engine/object/Component.h"
#include "game/audio/GameAudio.h"
#include "game/audio/PooledAudio.h"

namespace Tovarin::Quellbrand::GameManagement {

class GameAudioCues : public Engine::Behaviour {
public:
    const GameAudio* Music = nullptr;
    const GameAudio* LevelWin = nullptr;
    const GameAudio* LevelLose = nullptr;
    const GameAudio* BossDeath = nullptr;
    const GameAudio* PlayerDeath = nullptr;

    // The music source while it plays.
    PooledAudio* MusicSource() const;

    // Listens for the whole life of the component.
    void Awake() override;
    // The music starts with the first frame.
    void Start() override;
    void OnDestroy() override;

    void OnLevelFinish();
    void OnBossDead();
    void OnPlayerDead();

    static void Describe(Engine::RecordBuilder<GameAudioCues>& t) {
        t.Field("Music", &GameAudioCues::Music);
        t.Field("LevelWin", &GameAudioCues::LevelWin);
        t.Field("LevelLose", &GameAudioCues::LevelLose);
        t.Field("BossDeath", &GameAudioCues::BossDeath);
        t.Field("PlayerDeath", &GameAudioCues::PlayerDeath);
    }

private:
    PooledAudio* PlayCue(const GameAudio* sound);

    Engine::Handle<PooledAudio> musicSource;
};

} // namespace Tovarin::Quellbrand::GameManagement
