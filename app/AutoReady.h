// Stands in for the player's tap on the next button in headless runs: whenever the level-start or
// level-finish state waits for the player, it raises the ready request after one second of game
// time, provided no other state was entered meanwhile.
#pragma once

#include "engine/object/Component.h"

#include <cstdint>

namespace Tovarin::Core {
class AppStateController;
}

namespace Tovarin::Quellbrand::App {

class AutoReady : public Engine::Behaviour {
public:
    float Delay = 1;

    void Awake() override;
    void OnDestroy() override;
    void OnStateEntered(Core::AppStateController* state);

private:
    uint64_t entries = 0;
};

} // namespace Tovarin::Quellbrand::App
