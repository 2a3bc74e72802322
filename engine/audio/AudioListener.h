// The ears of the scene: positional sources are panned and attenuated by where they are seen
// from the listener's object (its position and its right-hand side), read at every mix, so the
// listener follows its object with no work of its own. One per world is heard: the first enabled.
#pragma once

#include "engine/object/Component.h"

#include <vector>

namespace Engine {

class AudioListener : public Behaviour {
public:
    AudioListener();
    ~AudioListener() override;

    // The first listener, in creation order, of that world that is enabled on an active object;
    // null when there is none (positional sound is then heard from the origin).
    static AudioListener* Find(const World& world);
};

} // namespace Engine
