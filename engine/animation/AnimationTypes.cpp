/*
 * Ties the Animator class to the text "Animator" in the global type registry.
 */
#include "engine/animation/AnimationTypes.h"

#include "engine/animation/Animator.h"
#include "engine/assets/Reflection.h"

namespace Engine {

void RegisterAnimationTypes() { TypeRegistry::Global().RegisterComponent<Animator>("Animator"); }

} // namespace Engine
