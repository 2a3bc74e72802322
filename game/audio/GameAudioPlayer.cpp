/*
 * Sources move between two lists of handles. TakeSource pops an inactive one or instantiates the
 * template, the Play overloads build on each other to set it up, and its OnStopped signal brings
 * it back through OnSourceStopped. A source's volume is worked out when its sound starts and again
 * whenever a group volume changes. Clips are made from their recipes on first use, which Awake
 * brings forward when there is something to hear them.
 */
#include "game/audio/GameAudioPlayer.h"

#include "engine/audio/AudioSystem.h"
#include "engine/log/Log.h"
#include "engine/random/Random.h"
#include "engine/world/World.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace Tovarin::Quellbrand::GameManagement {

namespace {
float Clamp01(float value) { return std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f); }

std::shared_ptr<const Engine::AudioClip> ClipOf(const Engine::SynthClip& recipe, const GameAudio& audio,
                                                size_t index) {
    if (recipe.Layers.empty())
        return nullptr;
    // The recipe keeps the clip it made: the name, which only the first call needs, is not made again.
    if (const auto& built = recipe.BuiltClip())
        return built;
    // Index 0 is the main clip and takes the plain asset name; an alternative is passed as its
    // position plus one. For a sound named Hit, AdditionalClips[1] is called Hit#2.
    return recipe.Clip(index == 0 ? audio.Name() : audio.Name() + "#" + std::to_string(index));
}
} // namespace

void GameAudioPlayer::SetMusicVolume(float value) {
    musicVolume = Clamp01(value);
    UpdateActiveVolumes();
}

void GameAudioPlayer::SetSoundVolume(float value) {
    soundVolume = Clamp01(value);
    UpdateActiveVolumes();
}

void GameAudioPlayer::UpdateActiveVolumes() {
    for (const Engine::Handle<PooledAudio>& h : activeSources) {
        PooledAudio* pooled = h.Get();
        // A handle can be dead when its source was destroyed while active, so each one is resolved
        // before use.
        if (!pooled || !pooled->Audio)
            continue;
        if (Engine::AudioSource* source = pooled->Source.Get())
            source->Volume = GetAudioVolume(*pooled->Audio);
    }
}

const GameAudio* GameAudioPlayer::GetAudio(std::string_view gameAudioName) const {
    for (const GameAudio* audio : Audios)
        if (audio && audio->Name() == gameAudioName)
            return audio;
    return nullptr;
}

float GameAudioPlayer::GetAudioVolume(const GameAudio& gameAudio) const {
    switch (gameAudio.Group) {
    case GameAudioGroup::Music:
        return musicVolume * gameAudio.Volume;
    case GameAudioGroup::Sound:
        return soundVolume * gameAudio.Volume;
    }
    throw std::out_of_range("[GameAudioPlayer] The sound [" + gameAudio.Name() + "] has the unknown group " +
                            std::to_string(static_cast<int>(gameAudio.Group)));
}

std::shared_ptr<const Engine::AudioClip> GameAudioPlayer::GetRandomClip(const GameAudio& gameAudio) {
    const size_t n = gameAudio.AdditionalClips.size();
    if (n == 0)
        return ClipOf(gameAudio.Clip, gameAudio, 0);
    // The upper bound is excluded. With two alternatives the draw is 0, 1 or 2: 0 and 1 pick an
    // alternative and 2 picks the main clip.
    const int r = Engine::Random::Range(0, int(n) + 1);
    if (r == int(n))
        return ClipOf(gameAudio.Clip, gameAudio, 0);
    // The index matches the one Awake passes, so a clip gets the same name whichever of the two
    // makes it first.
    return ClipOf(gameAudio.AdditionalClips[size_t(r)], gameAudio, size_t(r) + 1);
}

PooledAudio* GameAudioPlayer::Play(const GameAudio* gameAudio, float delay) {
    if (!gameAudio)
        return nullptr;
    PooledAudio* pooled = TakeSource();
    if (!pooled)
        return nullptr;
    const float volume = GetAudioVolume(*gameAudio);
    std::shared_ptr<const Engine::AudioClip> clip = GetRandomClip(*gameAudio);
    if (Engine::AudioSource* source = pooled->Source.Get()) {
        source->Loop = gameAudio->Loop;
        source->SetClip(std::move(clip));
        source->Volume = volume;
        source->OutputMixerGroup = gameAudio->Mixer;
        // A reused source may still have the blend of 1 from a positional play, so it is reset
        // here; the positional overload raises it again afterwards.
        source->SpatialBlend = 0;
    }
    pooled->Audio = gameAudio;
    // A one-shot goes back to the pool from its own late update once it has ended; a loop holds
    // its source until someone calls Stop.
    pooled->AutoStop = !gameAudio->Loop;
    pooled->Play(delay);
    return pooled;
}

PooledAudio* GameAudioPlayer::Play(const GameAudio* gameAudio, Engine::Vector3 pos, float delay) {
    PooledAudio* pooled = Play(gameAudio, delay);
    if (!pooled)
        return nullptr;
    pooled->GetTransform().SetPosition(pos);
    if (Engine::AudioSource* source = pooled->Source.Get())
        source->SpatialBlend = 1;
    return pooled;
}

PooledAudio* GameAudioPlayer::Play(const GameAudio* gameAudio, Engine::Vector3 pos, Engine::Transform* parent,
                                   float delay) {
    PooledAudio* pooled = Play(gameAudio, pos, delay);
    if (!pooled || !parent)
        return pooled;
    pooled->Pivot = &parent->GetGameObject();
    // The offset is in world axes and does not turn with the parent. A sound at x = 3 with the
    // parent at x = 1 keeps an offset of 2, so when the parent reaches x = 5 the sound is at x =
    // 7.
    pooled->PivotOffset = pos - parent->Position();
    return pooled;
}

Core::Listener<PooledAudio*> GameAudioPlayer::ReturnHandler(GameAudioPlayer* player) {
    // Adding and removing each bind a new listener; they match because the method and the object
    // are the same.
    return Core::Listener<PooledAudio*>::Bind<&GameAudioPlayer::OnSourceStopped>(player);
}

PooledAudio* GameAudioPlayer::TakeSource() {
    PooledAudio* pooled = nullptr;
    // A source destroyed behind the pool's back (its object deleted by hand) is simply forgotten.
    while (!pooled && !inactiveSources.empty()) {
        // Taken from the back, where OnSourceStopped puts the latest return. A dead handle gives
        // null and the loop goes on to the next.
        pooled = inactiveSources.back().Get();
        inactiveSources.pop_back();
    }
    if (!pooled) {
        pooled = GetWorld().Instantiate(sourcePrefab, &GetTransform());
        if (!pooled) {
            Engine::Log::Error("[GameAudioPlayer] '" + GetGameObject().Path() +
                               "' has no source template whose root is a PooledAudio: no sound is played");
            return nullptr;
        }
        pooled->GetTransform().SetLocalPosition(Engine::Vector3(0.0f));
        // Room for every source made so far in both lists, so that a source going back to the
        // pool (or out again) in the middle of play allocates nothing.
        const size_t sources = activeSources.size() + inactiveSources.size() + 1;
        // The inactive list is empty at this point, so with three active sources both lists get
        // room for four.
        activeSources.reserve(sources);
        inactiveSources.reserve(sources);
    }
    // A source from the pool was deactivated on its return, so it has to be woken before it can
    // play.
    pooled->GetGameObject().SetActive(true);
    activeSources.push_back(pooled);
    pooled->OnStopped.AddListener(ReturnHandler(this));
    return pooled;
}

void GameAudioPlayer::OnSourceStopped(PooledAudio* source) {
    // TakeSource adds this listener on every take, so it is removed on every return to leave one
    // per use.
    source->OnStopped.RemoveListener(ReturnHandler(this));
    source->GetTransform().SetParent(&GetTransform());
    source->GetGameObject().SetActive(false);
    const Engine::Handle<PooledAudio> handle(source);
    // The source leaves the active list before it joins the inactive one, so volume changes no
    // longer reach it and TakeSource can hand it out again.
    activeSources.erase(std::remove(activeSources.begin(), activeSources.end(), handle), activeSources.end());
    inactiveSources.push_back(handle);
}

void GameAudioPlayer::Awake() {
    if (!Engine::AudioSystem::IsAnyAudible())
        return;
    for (const GameAudio* audio : Audios) {
        if (!audio)
            continue;
        if (auto clip = ClipOf(audio->Clip, *audio, 0))
            clip->Load();
        for (size_t i = 0; i < audio->AdditionalClips.size(); ++i)
            if (auto clip = ClipOf(audio->AdditionalClips[i], *audio, i + 1))
                clip->Load();
    }
}

void GameAudioPlayer::LateUpdate() {
    Engine::GameObject* pivot = Pivot.Get();
    if (!pivot)
        return;
    const Engine::Transform& target = pivot->GetTransform();
    GetTransform().SetPositionAndRotation(target.Position() + LocalPosToPivot, target.Rotation());
}

} // namespace Tovarin::Quellbrand::GameManagement
