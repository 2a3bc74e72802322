// Registers the animation module's component class under the name scene and template files use.
#pragma once

namespace Engine {
void RegisterAnimationTypes();
}
