// One sound of the game's sound library: a settings asset naming its group (sound effect or music),
// its clip and the alternatives picked at random with it, its mixer routing, loop and volume. The
// clips are recipes rendered by code; there are no audio files.
#pragma once

#include "engine/assets/Reflection.h"
#include "engine/assets/SettingsAsset.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/SynthClip.h"

#include <vector>

namespace Tovarin::Quellbrand {

enum class GameAudioGroup : int { Sound = 0, Music = 1 };

} // namespace Tovarin::Quellbrand

template <> struct Engine::EnumNames<Tovarin::Quellbrand::GameAudioGroup> {
    static std::vector<std::pair<std::string, int>> Values() { return {{"Sound", 0}, {"Music", 1}}; }
};

namespace Tovarin::Quellbrand {

class GameAudio : public Engine::SettingsAsset {
public:
    GameAudioGroup Group = GameAudioGroup::Sound;
    // A recipe without layers counts as no clip: playing it plays nothing.
    Engine::SynthClip Clip;
    std::vector<Engine::SynthClip> AdditionalClips;
    const Engine::AudioMixerGroup* Mixer = nullptr;
    bool Loop = false;
    float Volume = 1; // 0 to 1 in the editor

    static void Describe(Engine::RecordBuilder<GameAudio>& t) {
        t.Field("Group", &GameAudio::Group);
        t.Field("Clip", &GameAudio::Clip);
        t.Field("AdditionalClips", &GameAudio::AdditionalClips);
        t.Field("Mixer", &GameAudio::Mixer);
        t.Field("Loop", &GameAudio::Loop);
        t.Field("Volume", &GameAudio::Volume);
    }
};

} // namespace Tovarin::Quellbrand
