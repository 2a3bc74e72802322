// One reusable sound source of the audio player's pool: it plays a sound of the library, follows
// an object if asked, stops by itself when a one-shot has ended, and tells the pool when it stops
// so that the pool can take it back.
#pragma once

#include "core/GameSignal.h"
#include "engine/assets/Reflection.h"
#include "engine/audio/AudioSource.h"
#include "engine/handle/Handle.h"
#include "engine/object/Component.h"

namespace Tovarin::Quellbrand {
class GameAudio;
}

namespace Tovarin::Quellbrand::GameManagement {

class PooledAudio : public Engine::Behaviour {
public:
    // Raised by Stop, after the source has been cleared and this component disabled.
    Core::GameSignal<PooledAudio*> OnStopped;
    // Stop (and so go back to the pool) by itself once the clip no longer plays.
    bool AutoStop = true;
    Engine::Handle<Engine::AudioSource> Source;
    // The sound being played; set by the player.
    const GameAudio* Audio = nullptr;
    // Followed late in each frame, at PivotOffset, while set.
    Engine::Handle<Engine::GameObject> Pivot;
    Engine::Vector3 PivotOffset{0.0f};

    // Starts the source at once when |delay| < 0.00001, else after `delay` seconds; then enables
    // this component so that its late update runs.
    void Play(float delay);
    // Stops and clears the source, drops the pivot, disables this component, raises OnStopped.
    void Stop();
    // Hold and continue the source; the pool is not involved.
    void Pause();
    void Resume();

    // Late in each frame, while enabled: the automatic stop, then the pivot.
    void LateUpdate() override;

    static void Describe(Engine::RecordBuilder<PooledAudio>& t) {
        t.Field("AutoStop", &PooledAudio::AutoStop);
        t.Field("Source", &PooledAudio::Source);
    }
};

} // namespace Tovarin::Quellbrand::GameManagement
