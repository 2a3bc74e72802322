// Reports each level's start and its completion or failure to the publisher's analytics, with the
// level's scene name as tag and the number of levels won in a row plus one as level number.
#pragma once

#include "engine/object/Component.h"

namespace Tovarin::Quellbrand::GameManagement {

class PlumoEventManager : public Engine::Behaviour {
public:
    // Registers for the level's start and finish, for the whole run.
    void Awake() override;
    void OnLevel();
    void OnLevelFinish();
};

} // namespace Tovarin::Quellbrand::GameManagement
