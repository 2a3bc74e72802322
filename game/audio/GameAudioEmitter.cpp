/*
 * Each play borrows a pooled source from the shared player. Only the newest is remembered, and the
 * handle is dropped as soon as that source stops.
 */
#include "game/audio/GameAudioEmitter.h"

#include "game/audio/GameAudioPlayer.h"

namespace Tovarin::Quellbrand::GameManagement {

Core::Listener<PooledAudio*> GameAudioEmitter::StopListener(GameAudioEmitter* emitter) {
    return Core::Listener<PooledAudio*>::Bind<&GameAudioEmitter::OnSourceStopped>(emitter);
}

void GameAudioEmitter::Play() {
    // Asking for the player with nothing to play would create one for nothing.
    if (!Sound)
        return;
    GameAudioPlayer& player = GameAudioPlayer::Instance();
    Engine::Transform& here = GetTransform();
    PooledAudio* source = !Positional    ? player.Play(Sound, Delay)
                          : FollowObject ? player.Play(Sound, here.Position(), &here, Delay)
                                         : player.Play(Sound, here.Position(), Delay);
    // The listener leaves the earlier source, which plays on, so its later end no longer calls
    // back here. When the player returns null, Stop has nothing left to act on.
    if (PooledAudio* previous = lastSource.Get())
        previous->OnStopped.RemoveListener(StopListener(this));
    lastSource = source;
    if (source)
        source->OnStopped.AddListener(StopListener(this));
}

void GameAudioEmitter::Stop() {
    if (PooledAudio* source = lastSource.Get())
        source->Stop();
}

void GameAudioEmitter::OnSourceStopped(PooledAudio* source) {
    source->OnStopped.RemoveListener(StopListener(this));
    // A stop reported by a source other than the remembered one must not clear the handle.
    if (lastSource == source)
        lastSource.Reset();
}

} // namespace Tovarin::Quellbrand::GameManagement
