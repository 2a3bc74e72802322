// Makes its object the pivot the game's sound player follows, and so the place sounds are heard
// from. The sound player lives for the whole run while each level brings its own camera: the
// level's camera carries this component, so positional sounds are heard from where the player
// looks.
#pragma once

#include "engine/object/Component.h"

namespace Tovarin::Quellbrand::GameManagement {

class GameAudioPivot : public Engine::Behaviour {
public:
    // When the object becomes active and enabled (its level has loaded): the player follows it.
    // Without a sound player (a level on its own) nothing happens.
    void OnEnable() override;
    // When it is disabled or goes (its level unloads): the player stops following it, unless
    // another pivot has taken its place already.
    void OnDisable() override;
};

} // namespace Tovarin::Quellbrand::GameManagement
