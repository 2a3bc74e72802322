/*
 * Fills the global type registry with the engine's classes: those listed here directly, then the
 * animation, audio, render and UI ones through their own functions.
 */
#include "engine/EngineTypes.h"

#include "engine/animation/AnimationTypes.h"
#include "engine/assets/Reflection.h"
#include "engine/audio/AudioTypes.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/ParentConstraint.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderTypes.h"
#include "engine/ui/UITypes.h"

namespace Engine {

// Files refer to a class by the string given here, so changing one leaves existing files naming an
// unregistered type.
void RegisterEngineTypes() {
    auto& r = TypeRegistry::Global();
    r.RegisterComponent<LineRenderer>("LineRenderer");
    r.RegisterComponent<ParticleSystem>("ParticleSystem");
    r.RegisterComponent<Collider>("Collider");
    r.RegisterComponent<BoxCollider>("BoxCollider");
    r.RegisterComponent<SphereCollider>("SphereCollider");
    r.RegisterComponent<CapsuleCollider>("CapsuleCollider");
    r.RegisterComponent<Rigidbody>("Rigidbody");
    r.RegisterComponent<ParentConstraint>("ParentConstraint");
    // Physics settings are registered as settings and not as a component.
    r.RegisterSettings<PhysicsSettings>("PhysicsSettings");
    RegisterAnimationTypes();
    RegisterAudioTypes();
    RegisterRenderTypes();
    UI::RegisterUITypes();
}

} // namespace Engine
