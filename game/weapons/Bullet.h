// Every projectile of the game (the player's shots and grenades, the boss's bombs): an actor that
// flies on an exact parabola from its launch values and ends on its first accepted contact or when
// its life time runs out. Guns create and launch bullets; a bullet is used once.
#pragma once

#include "core/Actor.h"
#include "core/TriggerInformer.h"
#include "engine/assets/Reflection.h"
#include "engine/handle/Handle.h"
#include "engine/math/Types.h"
#include "engine/object/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/routine/Routine.h"
#include "game/weapons/BulletSettings.h"

#include <array>
#include <functional>

namespace Tovarin::Quellbrand {

class Bullet : public Core::Actor {
public:
    static constexpr int SplashBufferSize = 20;

    // Forwards the trigger-enter events of the bullet's trigger collider.
    Engine::Handle<Core::TriggerInformer> Trigger;
    // Made kinematic without gravity on creation: the bullet moves it itself.
    Engine::Handle<Engine::Rigidbody> RigBody;
    // The visible model, spun by the kind's RotationSpeed.
    Engine::Handle<Engine::Transform> View;

    // True from the launch until death.
    bool IsMovingByPath = false;
    // True when the bullet ended on contact (an accepted hit, a splash, an obstacle); false while
    // it flies and when its life time ran out.
    bool Hit = false;
    Engine::Vector3 StartPosition{0.0f};
    Engine::Vector3 StartDirection{0.0f};
    float MoveTime = 0;
    Engine::Vector3 MoveVelocity{0.0f};
    // The kind's record it was launched with: the settings asset's own, never copied.
    const BulletData* Data = nullptr;
    // Called once when the bullet dies; set by the launcher after the launch. (Declared after
    // the values every flight step reads, so that those lie together.)
    std::function<void()> DeathCallback;

    // Zero while Data is not set.
    Engine::Vector3 StartVelocity() const;
    Engine::Vector3 MoveAcceleration() const;

    // Data, then Respawn: the bullet starts along its forward at the kind's start speed.
    void Launch(const BulletData* data);

    // On creation (from the actor's creation hook, inside the instantiation): no physics-step
    // updates yet, the body made kinematic without gravity, then the actor's creation. The bullet
    // sits still until launched.
    void Create() override;
    // The launch: takes the start values from the body where it stands, listens for contacts,
    // starts the flight and the life time, then the actor's respawn (launch effects).
    void Respawn() override;
    // Stops the life time and the flight, stops listening first (later contacts of the same step
    // are not delivered), calls DeathCallback, the actor's death (impact effects), and destroys
    // the bullet's object at the end of the frame.
    void Death() override;

    // One flight step of timeDelta seconds: the position is computed from the launch values, never
    // accumulated, so the path is the exact parabola whatever the step length. Allocates nothing.
    void UpdateMovement(float timeDelta);
    // Each physics step while flying.
    void FixedUpdate() override;

    // The contact handler, subscribed to the trigger's enter event while flying.
    void TriggerOnEnter(Engine::Collider* other);
    // Hits every hit trigger among the colliders within the kind's splash radius, in the order the
    // query reports them, at most SplashBufferSize of them; a trigger reached through two
    // colliders is hit twice.
    void ApplySplashDamage();

    static void Describe(Engine::RecordBuilder<Bullet>& t) {
        t.Base<Core::Actor>();
        t.Field("Trigger", &Bullet::Trigger);
        t.Field("RigBody", &Bullet::RigBody);
        t.Field("View", &Bullet::View);
    }

private:
    Engine::Routine LifeTime();
    void Subscribe(bool isOn);

    // The heading along a velocity and the turn of one spin step, kept from the step before:
    // a straight flight keeps its velocity and a fixed step its spin, so both are worked out once.
    Engine::Quaternion HeadingAlong(Engine::Vector3 velocity);
    Engine::Quaternion SpinTurn(Engine::Vector3 eulers);

    Engine::RoutineHandle lifeTimeRoutine;
    bool hasHeading = false;
    bool hasSpin = false;
    Engine::Vector3 headingVelocity{0.0f};
    Engine::Quaternion heading{1, 0, 0, 0};
    Engine::Vector3 spinEulers{0.0f};
    Engine::Quaternion spinTurn{1, 0, 0, 0};
};

} // namespace Tovarin::Quellbrand
