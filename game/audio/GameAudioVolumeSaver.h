// Keeps the player's music and sound volumes with their settings: read from the world's key/value
// store when created, written a moment after they change (so that a dragged slider writes once)
// and when the application pauses or quits. Sits beside the GameAudioPlayer it serves.
#pragma once

#include "core/utils/KeptComponent.h"
#include "engine/assets/Reflection.h"
#include "engine/object/Component.h"

#include <string>

namespace Tovarin::Quellbrand {

// The stored record: {"MusicVolume":0.8,"SoundVolume":1}.
struct GameAudioVolumeData {
    float MusicVolume = 1;
    float SoundVolume = 1;

    static void Describe(Engine::RecordBuilder<GameAudioVolumeData>& t) {
        t.Field("MusicVolume", &GameAudioVolumeData::MusicVolume);
        t.Field("SoundVolume", &GameAudioVolumeData::SoundVolume);
    }
};

namespace GameManagement {

class GameAudioPlayer;

class GameAudioVolumeSaver : public Engine::Behaviour {
public:
    std::string SaveKey = "AudioVolumes";
    // Real seconds (paused or not) a changed volume must stay unchanged before it is written.
    float SaveDelay = 0.5f;

    // Before any Start: the stored volumes reach the player on this object. Without a stored
    // record the player's own values stand. An unreadable record is logged and left in place.
    void Awake() override;
    // Watches for changes after everyone's Update.
    void LateUpdate() override;
    // An unsaved change is written on going to the background and on quitting.
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    static void Describe(Engine::RecordBuilder<GameAudioVolumeSaver>& t) {
        t.Field("SaveKey", &GameAudioVolumeSaver::SaveKey);
        t.Field("SaveDelay", &GameAudioVolumeSaver::SaveDelay);
    }

private:
    GameAudioPlayer* Player() const;
    GameAudioVolumeData Current() const;
    void SaveIfChanged();

    Core::KeptComponent<GameAudioPlayer> player; // read every frame
    GameAudioVolumeData saved;   // as the store has them (or the player had them at start)
    GameAudioVolumeData pending; // the changed values being timed
    double changedAt = -1;       // unscaled time of an unsaved change, or -1
};

} // namespace GameManagement

} // namespace Tovarin::Quellbrand
