/*
 * Play enables the component and Stop disables it, so the late update that ends one-shots and
 * follows the pivot runs only while the source is in use.
 */
#include "game/audio/PooledAudio.h"

#include "engine/object/Transform.h"

#include <cmath>

namespace Tovarin::Quellbrand::GameManagement {

void PooledAudio::Play(float delay) {
    if (Engine::AudioSource* source = Source.Get()) {
        if (std::fabs(delay) < 0.00001f)
            source->Play();
        else
            source->PlayDelayed(delay);
    }
    SetEnabled(true);
}

void PooledAudio::Stop() {
    if (Engine::AudioSource* source = Source.Get()) {
        source->Stop();
        source->SetClip(nullptr);
    }
    Pivot = nullptr;
    PivotOffset = Engine::Vector3(0.0f);
    SetEnabled(false);
    // Raised last because a handler may put the source back in the pool at once; clearing it after
    // that could disturb its next use.
    OnStopped.Raise(this);
}

void PooledAudio::Pause() {
    if (Engine::AudioSource* source = Source.Get())
        source->Pause();
}

void PooledAudio::Resume() {
    if (Engine::AudioSource* source = Source.Get())
        source->Resume();
}

void PooledAudio::LateUpdate() {
    const Engine::AudioSource* source = Source.Get();
    // A missing source counts as finished, so the pooled object is still given back.
    if (AutoStop && !(source && source->IsPlaying()))
        Stop();
    if (Engine::GameObject* pivot = Pivot.Get())
        GetTransform().SetPosition(pivot->GetTransform().Position() + PivotOffset);
}

} // namespace Tovarin::Quellbrand::GameManagement
