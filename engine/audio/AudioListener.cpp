/*
 * Keeps a program-wide list of listeners that constructors append to and destructors remove from,
 * so Find has to filter by world. Removal keeps the order of the rest, which decides who is heard.
 */
#include "engine/audio/AudioListener.h"

#include <algorithm>

namespace Engine {

namespace {
std::vector<AudioListener*>& Registry() {
    static std::vector<AudioListener*> listeners;
    return listeners;
}
} // namespace

AudioListener::AudioListener() { Registry().push_back(this); }

AudioListener::~AudioListener() {
    auto& all = Registry();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

AudioListener* AudioListener::Find(const World& world) {
    for (AudioListener* l : Registry())
        if (!l->IsDestroyed() && &l->GetWorld() == &world && l->IsActiveAndEnabled())
            return l;
    return nullptr;
}

} // namespace Engine
