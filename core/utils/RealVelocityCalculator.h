// Measures how fast an object really moves in the world, whatever moves it (a parent, root
// motion, a tween), from its position in consecutive frames. The camera's follow target reads it.
#pragma once

#include "engine/assets/Reflection.h"
#include "engine/math/Types.h"
#include "engine/object/Component.h"

namespace Tovarin::Core {

class RealVelocityCalculator : public Engine::Behaviour {
public:
    // Units per second over the last frame; zero until the first frame.
    Engine::Vector3 CurrentVelocity{0.0f};

    // On creation: the first measurement starts from here.
    void Awake() override;
    // Each frame. A frame in which no game time passed (paused) keeps the last velocity rather
    // than dividing by zero, and starts the next measurement from the current position.
    void Update() override;

private:
    Engine::Vector3 lastPos{0.0f};
};

} // namespace Tovarin::Core
