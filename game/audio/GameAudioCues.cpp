#include "game/audio/GameAudioCues.h"

#include "game/audio/GameAudioPlayer.h"
#include "game/boss/BossMain.h"
#include "game/flow/SignalBus.h"
#include "game/player/StickmanMain.h"

namespace Tovarin::Quellbrand::GameManagement {

namespace {
Core::Listener<> FinishListener(GameAudioCues* c) {
    return Core::Listener<>::Bind<&GameAudioCues::OnLevelFinish>(c);
}
Core::Listener<> BossListener(GameAudioCues* c) {
    return Core::Listener<>::Bind<&GameAudioCues::OnBossDead>(c);
}
Core::Listener<> PlayerListener(GameAudioCues* c) {
    return Core::Listener<>::Bind<&GameAudioCues::OnPlayerDead>(c);
}
} // namespace

void GameAudioCues::Awake() {
    SignalBus::LevelFinish.AddListener(FinishListener(this));
    SignalBus::BossDead.AddListener(BossListener(this));
    SignalBus::PlayerDead.AddListener(PlayerListener(this));
}

void GameAudioCues::OnDestroy() {
    SignalBus::LevelFinish.RemoveListener(FinishListener(this));
    SignalBus::BossDead.RemoveListener(BossListener(this));
    SignalBus::PlayerDead.RemoveListener(PlayerListener(this));
}

void GameAudioCues::Start() {
    if (!MusicSource())
        musicSource = PlayCue(Music);
}

PooledAudio* GameAudioCues::MusicSource() const {
    // The pool hands a stopped source to the next sound: it is the music's only while it plays it.
    PooledAudio* source = musicSource.Get();
    return source && Music && source->Audio == Music && source->Enabled() ? source : nullptr;
}

PooledAudio* GameAudioCues::PlayCue(const GameAudio* sound) {
    // Asking for the player with nothing to play would create one for nothing.
    return sound ? GameAudioPlayer::Instance().Play(sound, 0) : nullptr;
}

void GameAudioCues::OnLevelFinish() { PlayCue(SignalBus::LevelSucceed.Value() ? LevelWin : LevelLose); }

void GameAudioCues::OnBossDead() {
    // A boss still alive when its level unloads dies on the way out, long after the fight.
    if (BossMain* boss = SignalBus::CurrentBoss.Value().Get(); boss && boss->IsDeleting)
        return;
    PlayCue(BossDeath);
}

void GameAudioCues::OnPlayerDead() {
    if (StickmanMain* player = SignalBus::Player.Value().Get(); player && player->IsDeleting)
        return;
    PlayCue(PlayerDeath);
}

} // namespace Tovarin::Quellbrand::GameManagement
