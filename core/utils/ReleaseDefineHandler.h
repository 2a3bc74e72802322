// Runs release-only set-up when a scene starts: raises Release on creation, except inside an
// editing host unless asked to. Develop is there for the data to wire and is never raised.
#pragma once

#include "core/WiredSignal.h"
#include "engine/assets/Reflection.h"
#include "engine/object/Component.h"

namespace Tovarin::Core {

class ReleaseDefineHandler : public Engine::Behaviour {
public:
    // Set by a tool that hosts the game for editing; the game itself never runs in one.
    static inline bool IsRunningInEditor = false;

    bool EnabledInEditor = false; // also raise Release inside an editing host
    WiredSignal<> Release;
    WiredSignal<> Develop;

    // On creation.
    void Awake() override;

    static void Describe(Engine::RecordBuilder<ReleaseDefineHandler>& t) {
        t.Field("EnabledInEditor", &ReleaseDefineHandler::EnabledInEditor);
        t.Field("Release", &ReleaseDefineHandler::Release);
        t.Field("Develop", &ReleaseDefineHandler::Develop);
    }
};

} // namespace Tovarin::Core
