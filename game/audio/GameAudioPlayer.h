// The game's sound player, one for the whole run: plays the library's sounds through a pool of
// reusable sources that only grows, applies the music and sound volumes to them, and carries the
// listening position along with a pivot (normally the camera). It decides nothing about when a
// sound plays; callers do.
#pragma once

#include "core/Singleton.h"
#include "engine/assets/ObjectTreeAsset.h"
#include "engine/assets/Reflection.h"
#include "engine/handle/Handle.h"
#include "engine/math/Types.h"
#include "game/audio/GameAudio.h"
#include "game/audio/PooledAudio.h"

#include <string_view>
#include <vector>

namespace Tovarin::Quellbrand::GameManagement {

class GameAudioPlayer : public Core::Singleton<GameAudioPlayer> {
public:
    // Followed late in each frame: this object takes its rotation and its position plus
    // LocalPosToPivot (in world axes).
    Engine::Handle<Engine::GameObject> Pivot;
    Engine::Vector3 LocalPosToPivot{0.0f};
    // The sounds GetAudio can find.
    std::vector<const GameAudio*> Audios;

    float MusicVolume() const { return musicVolume; }
    float SoundVolume() const { return soundVolume; }
    // Clamp to 0..1, then set every active source to its group volume times its sound's Volume.
    void SetMusicVolume(float value);
    void SetSoundVolume(float value);

    // The first of Audios whose asset name is exactly `gameAudioName`; null when none is.
    const GameAudio* GetAudio(std::string_view gameAudioName) const;

    // A non-positional sound, started after `delay` seconds (at once when |delay| < 0.00001).
    // Returns the source used; a looped sound plays until Stop is called on it. Null (nothing
    // taken) for a null sound. A sound whose group is neither value throws std::out_of_range,
    // after a source was taken.
    PooledAudio* Play(const GameAudio* gameAudio, float delay);
    // The same at world position `pos`, fully positional.
    PooledAudio* Play(const GameAudio* gameAudio, Engine::Vector3 pos, float delay);
    // The same, then following `parent` at the offset pos - parent's position.
    PooledAudio* Play(const GameAudio* gameAudio, Engine::Vector3 pos, Engine::Transform* parent,
                      float delay);

    // musicVolume or soundVolume by the sound's group, times its Volume.
    float GetAudioVolume(const GameAudio& gameAudio) const;
    // The main clip when there are no alternatives; otherwise each of the n + 1 clips with equal
    // chance (one draw of the engine's generator). Null when the chosen recipe has no layers.
    static std::shared_ptr<const Engine::AudioClip> GetRandomClip(const GameAudio& gameAudio);

    const std::vector<Engine::Handle<PooledAudio>>& ActiveSources() const { return activeSources; }
    // Last returned at the back: the next one taken.
    const std::vector<Engine::Handle<PooledAudio>>& InactiveSources() const { return inactiveSources; }

    // Renders the clips of Audios now when a device will play them, so that no sound is made
    // during play; headless runs skip this (their sources only keep time).
    void Awake() override;
    // After the pivot has moved for the frame.
    void LateUpdate() override;

    static void Describe(Engine::RecordBuilder<GameAudioPlayer>& t) {
        t.Field("musicVolume", &GameAudioPlayer::musicVolume);
        t.Field("soundVolume", &GameAudioPlayer::soundVolume);
        t.Field("Pivot", &GameAudioPlayer::Pivot);
        t.Field("LocalPosToPivot", &GameAudioPlayer::LocalPosToPivot);
        t.Field("sourcePrefab", &GameAudioPlayer::sourcePrefab);
        t.Field("Audios", &GameAudioPlayer::Audios);
        t.Operation("SetMusicVolume", &GameAudioPlayer::SetMusicVolume);
        t.Operation("SetSoundVolume", &GameAudioPlayer::SetSoundVolume);
    }

private:
    PooledAudio* TakeSource();
    // The return handler: back under this object, deactivated, on top of the inactive stack.
    void OnSourceStopped(PooledAudio* source);
    static Core::Listener<PooledAudio*> ReturnHandler(GameAudioPlayer* player);
    void UpdateActiveVolumes();

    float musicVolume = 1;
    float soundVolume = 1;
    Engine::TemplateRef<PooledAudio> sourcePrefab;
    std::vector<Engine::Handle<PooledAudio>> activeSources;
    std::vector<Engine::Handle<PooledAudio>> inactiveSources;
};

} // namespace Tovarin::Quellbrand::GameManagement
