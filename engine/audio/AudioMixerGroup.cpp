#include "engine/audio/AudioMixerGroup.h"

#include <algorithm>
#include <cmath>

namespace Engine {

void AudioMixerGroup::SetVolume(float value) const {
    runtimeVolume = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
    hasRuntimeVolume = true;
}

float AudioMixerGroup::EffectiveVolume() const {
    float volume = 1;
    // A chain that loops back on itself (a data error) is cut after a generous depth.
    int depth = 0;
    for (const AudioMixerGroup* g = this; g && depth < 32; g = g->Parent, ++depth)
        volume *= std::clamp(g->CurrentVolume(), 0.0f, 1.0f);
    return volume;
}

} // namespace Engine
