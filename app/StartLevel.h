// Starts the run at a chosen level of the list instead of the saved one (--start-level): when the
// first state of the game is entered, after the save has been read and before any level loads,
// the level manager is set to it. What follows (the next level after a win, the same after a
// loss) goes on from there.
#pragma once

#include "engine/object/Component.h"

namespace Tovarin::Core {
class AppStateController;
}

namespace Tovarin::Quellbrand::App {

class StartLevel : public Engine::Behaviour {
public:
    // Into the level list, from 0.
    int Index = 0;

    void Awake() override;
    void OnDestroy() override;
    void OnStateEntered(Core::AppStateController* state);

private:
    bool isDone = false;
};

} // namespace Tovarin::Quellbrand::App
