/*
 * Fills the global TypeRegistry with source and listener as components and the mixer group as
 * settings; each string is independent of its C++ class name.
 */
#include "engine/audio/AudioTypes.h"

#include "engine/assets/Reflection.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioSource.h"

namespace Engine {

void RegisterAudioTypes() {
    auto& r = TypeRegistry::Global();
    r.RegisterComponent<AudioSource>("AudioSource");
    r.RegisterComponent<AudioListener>("AudioListener");
    r.RegisterSettings<AudioMixerGroup>("AudioMixerGroup");
}

} // namespace Engine
