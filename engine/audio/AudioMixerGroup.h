// A mixer group: a named bus that sources route their output through, with a volume that applies
// to every source routed to it and to the groups below it. The data gives the starting volume; the
// run-time volume is state of the shared group itself, the one every source sees.
#pragma once

#include "engine/assets/Reflection.h"
#include "engine/assets/SettingsAsset.h"

namespace Engine {

class AudioMixerGroup : public SettingsAsset {
public:
    // Starting volume, 0 to 1.
    float Volume = 1;
    // The group this one feeds into; none for a top group.
    const AudioMixerGroup* Parent = nullptr;

    // The run-time volume of this group alone; starts at Volume.
    float CurrentVolume() const { return hasRuntimeVolume ? runtimeVolume : Volume; }
    // Clamped to 0..1; takes effect at the next mix for every source routed here or below.
    void SetVolume(float value) const;
    // This group's volume times those of the groups it feeds into.
    float EffectiveVolume() const;

    static void Describe(RecordBuilder<AudioMixerGroup>& t) {
        t.Field("Volume", &AudioMixerGroup::Volume);
        t.Field("Parent", &AudioMixerGroup::Parent);
    }

private:
    mutable float runtimeVolume = 1;
    mutable bool hasRuntimeVolume = false;
};

} // namespace Engine
