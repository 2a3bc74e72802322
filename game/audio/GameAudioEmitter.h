// A sound of the library waiting on an object of a scene or template, played through the
// GameAudioPlayer when an action list calls it: the wired reaction to a hit or a pickup. It
// decides nothing about when; the list's owner does.
#pragma once

#include "engine/assets/Reflection.h"
#include "engine/handle/Handle.h"
#include "engine/object/Component.h"
#include "game/audio/GameAudio.h"
#include "game/audio/PooledAudio.h"

namespace Tovarin::Quellbrand::GameManagement {

class GameAudioEmitter : public Engine::Behaviour {
public:
    // Nothing plays when it is left empty.
    const GameAudio* Sound = nullptr;
    // At this object's position, fully positional; otherwise heard the same everywhere.
    bool Positional = true;
    // A positional sound keeps moving with this object while it plays.
    bool FollowObject = false;
    // Seconds from the call to the start.
    float Delay = 0;

    // Plays Sound once more (earlier plays go on).
    void Play();
    // Stops the sound this emitter started last, while its source still plays it.
    void Stop();

    static void Describe(Engine::RecordBuilder<GameAudioEmitter>& t) {
        t.Field("Sound", &GameAudioEmitter::Sound);
        t.Field("Positional", &GameAudioEmitter::Positional);
        t.Field("FollowObject", &GameAudioEmitter::FollowObject);
        t.Field("Delay", &GameAudioEmitter::Delay);
        t.Operation("Play", &GameAudioEmitter::Play);
        t.Operation("Stop", &GameAudioEmitter::Stop);
    }

private:
    // Told when the source stops (by itself, or by anyone): from then on the pool may hand it to
    // another sound, so it is no longer this emitter's to stop.
    void OnSourceStopped(PooledAudio* source);
    static Core::Listener<PooledAudio*> StopListener(GameAudioEmitter* emitter);

    Engine::Handle<PooledAudio> lastSource;
};

} // namespace Tovarin::Quellbrand::GameManagement
