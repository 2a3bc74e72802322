// Asks the engine for a fixed frame rate when the scene starts (phones otherwise default to a
// low rate). It does not pace frames itself.
#pragma once

#include "engine/assets/Reflection.h"
#include "engine/object/Component.h"

namespace Tovarin::Core {

class FpsUnlocker : public Engine::Behaviour {
public:
    int TargetFPS = 60;

    // On creation.
    void Awake() override;

    static void Describe(Engine::RecordBuilder<FpsUnlocker>& t) {
        t.Field("TargetFPS", &FpsUnlocker::TargetFPS);
    }
};

} // namespace Tovarin::Core
