/*
 * Changes are found by comparing the player's volumes with the last saved pair in each late
 * update. Awake loads the stored pair and sets that baseline. A changed pair is written once it
 * has held still for SaveDelay, while pausing and quitting write it without waiting.
 */
#include "game/audio/GameAudioVolumeSaver.h"

#include "engine/assets/JsonRecord.h"
#include "engine/log/Log.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/world/World.h"
#include "game/audio/GameAudioPlayer.h"

namespace Tovarin::Quellbrand::GameManagement {

GameAudioPlayer* GameAudioVolumeSaver::Player() const { return player.Get(GetGameObject()); }

GameAudioVolumeData GameAudioVolumeSaver::Current() const {
    // Without a player this stays at the record's defaults of 1 and 1, so a caller that writes the
    // result must check for a player itself.
    GameAudioVolumeData data;
    if (const GameAudioPlayer* player = Player()) {
        data.MusicVolume = player->MusicVolume();
        data.SoundVolume = player->SoundVolume();
    }
    return data;
}

void GameAudioVolumeSaver::Awake() {
    GameAudioPlayer* player = Player();
    if (!player) {
        Engine::Log::Warning("[GameAudioVolumeSaver] '" + GetGameObject().Path() +
                             "' has no GameAudioPlayer beside it: the volumes are not kept");
        return;
    }
    Engine::KeyValueStore& store = GetWorld().Storage();
    if (store.HasKey(SaveKey)) {
        // Starts from the player's own values because the read overwrites the record in place.
        GameAudioVolumeData stored = Current();
        std::string error;
        if (Engine::FromJsonOverwrite(store.GetString(SaveKey), stored, error)) {
            player->SetMusicVolume(stored.MusicVolume);
            player->SetSoundVolume(stored.SoundVolume);
        } else {
            const std::string file =
                store.IsPersistent() ? store.File().string() : std::string("the in-memory store");
            Engine::Log::Warning("[GameAudioVolumeSaver] The stored volumes [" + SaveKey + "] in " + file +
                                 " are unreadable (" + error + "); the defaults are used until the volumes change");
        }
    }
    // Read back from the player rather than copied from the record, since the setters clamp: a
    // stored 1.5 gives a baseline of 1 and does not count as a change.
    saved = Current();
}

void GameAudioVolumeSaver::LateUpdate() {
    const GameAudioVolumeData now = Current();
    // Real time: a volume changed while the game is paused is saved all the same.
    const double time = GetWorld().GetClock().UnscaledNow;
    // Going back to the saved values cancels the wait, so moving from 0.8 to 0.5 and back in time
    // writes nothing.
    if (now.MusicVolume == saved.MusicVolume && now.SoundVolume == saved.SoundVolume) {
        changedAt = -1;
        return;
    }
    // Each further change restarts the wait. With a delay of 0.5, changes at 10.0 and 10.3 are
    // written in the first late update at or after 10.8.
    if (changedAt < 0 || now.MusicVolume != pending.MusicVolume || now.SoundVolume != pending.SoundVolume) {
        pending = now;
        changedAt = time;
        return;
    }
    if (time - changedAt >= SaveDelay)
        SaveIfChanged();
}

void GameAudioVolumeSaver::OnApplicationPause(bool paused) {
    if (paused)
        SaveIfChanged();
}

void GameAudioVolumeSaver::OnApplicationQuit() { SaveIfChanged(); }

void GameAudioVolumeSaver::SaveIfChanged() {
    const GameAudioVolumeData now = Current();
    // If the player is gone, Current reports the defaults, and writing them would replace the
    // player's real settings.
    if (!Player() || (now.MusicVolume == saved.MusicVolume && now.SoundVolume == saved.SoundVolume))
        return;
    GetWorld().Storage().SetString(SaveKey, Engine::ToJson(now));
    saved = now;
    changedAt = -1;
}

} // namespace Tovarin::Quellbrand::GameManagement
