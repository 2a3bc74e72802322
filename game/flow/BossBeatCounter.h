// Counts the bosses beaten in a row (reset in the lobby) and keeps the best run as the record.
// A boss that dies only because its scene is being unloaded was not beaten and is not counted.
#pragma once

#include "engine/object/Component.h"

namespace Tovarin::Quellbrand::GameManagement {

class BossBeatCounter : public Engine::Behaviour {
public:
    // Registers for the lobby and the boss's death, for the whole run.
    void Awake() override;

    void OnLobby();
    void OnBossDead();
};

} // namespace Tovarin::Quellbrand::GameManagement
