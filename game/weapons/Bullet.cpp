/*
 * Flies a bullet along a computed path and ends it on a hit or after its lifetime. Launch sets the
 * data and Respawn records the start, listens to the trigger and starts the lifetime; from then on
 * each fixed step works out position and velocity from the start values and MoveTime. Every end
 * goes through Death, which undoes what Respawn set up, runs the callback and destroys the object.
 */
#include "game/weapons/Bullet.h"

#include "core/Listener.h"
#include "engine/math/Math.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/world/World.h"
#include "game/weapons/BulletHitTrigger.h"
#include "game/weapons/BulletPhysics.h"

#include <cstdint>
#include <cstring>

namespace Tovarin::Quellbrand {

using Engine::Quaternion;
using Engine::Vector3;

namespace {

using Engine::Math::SameBits;

} // namespace

Vector3 Bullet::StartVelocity() const {
    return Data ? StartDirection * Data->PhysicsData.StartSpeed : Vector3(0.0f);
}

Vector3 Bullet::MoveAcceleration() const {
    return Data ? Vector3(0.0f, -Data->PhysicsData.Gravity, 0.0f) : Vector3(0.0f);
}

void Bullet::Launch(const BulletData* data) {
    // Set before Respawn, which starts the lifetime routine that reads its delay from Data.
    Data = data;
    Respawn();
}

void Bullet::Create() {
    // Disabled until Respawn, so no fixed step moves the bullet before its start is recorded.
    SetEnabled(false);
    Engine::Rigidbody& body = RigBody.Checked();
    body.UseGravity = false;
    // The path is computed here, so the body must not be moved by forces or by the engine's own
    // gravity as well.
    body.IsKinematic = true;
    Actor::Create();
}

void Bullet::Respawn() {
    Engine::Transform& body = RigBody->GetTransform();
    // Position and direction are taken from the body as it stands, so the bullet must be placed
    // and aimed before Launch.
    StartPosition = body.Position();
    StartDirection = body.Forward();
    MoveTime = 0;
    Subscribe(true);
    SetEnabled(true);
    IsMovingByPath = true;
    lifeTimeRoutine = StartRoutine(LifeTime());
    Actor::Respawn();
}

void Bullet::Death() {
    // Stopped so that the timer cannot call Death a second time after a hit.
    if (lifeTimeRoutine.IsSet())
        StopRoutine(lifeTimeRoutine);
    lifeTimeRoutine = {};
    Subscribe(false);
    SetEnabled(false);
    IsMovingByPath = false;
    if (DeathCallback)
        DeathCallback();
    Actor::Death();
    GetWorld().Destroy(GetGameObject());
}

void Bullet::UpdateMovement(float timeDelta) {
    // The position is computed anew from the start rather than added to the last one: after three
    // steps of 0.02 the formula gets a time of 0.06.
    MoveTime += timeDelta;
    const Vector3 startVelocity = StartVelocity();
    const Vector3 acceleration = MoveAcceleration();
    const Vector3 p = BulletPhysics::PositionAtTime(StartPosition, startVelocity, acceleration, MoveTime);
    const Vector3 v = BulletPhysics::VelocityAtTime(startVelocity, acceleration, MoveTime);
    MoveVelocity = v;

    Engine::Rigidbody& body = RigBody.Checked();
    // The body turns along its current velocity, so under gravity its nose follows the arc.
    body.MoveRotation(HeadingAlong(v));
    body.MovePosition(p);

    // The view turns in its own space (Transform::Rotate in Self space, spelled out); a spin that
    // leaves the rotation as it is (a kind that does not spin) leaves the transform untouched.
    if (Engine::Transform* view = View.Get(); view && Data) {
        // The spin is scaled to the step: a RotationSpeed of 360 on one axis at a step of 0.02
        // turns the view by 7.2. Multiplying on the right applies it in the view's own space.
        const Quaternion turned = view->LocalRotation() * SpinTurn(Data->RotationSpeed * timeDelta);
        if (!SameBits(turned, view->LocalRotation()))
            view->SetLocalRotation(turned);
    }
}

// Remembers the last result. Without gravity the velocity stays the same from step to step, so
// LookRotation runs once; hasHeading covers the first call, when there is nothing to compare with.
Quaternion Bullet::HeadingAlong(Vector3 velocity) {
    if (!hasHeading || !SameBits(velocity, headingVelocity)) {
        heading = Engine::Math::LookRotation(velocity, Vector3(0.0f, 1.0f, 0.0f));
        headingVelocity = velocity;
        hasHeading = true;
    }
    return heading;
}

// The same one-entry memory for the spin: with a fixed step and a constant RotationSpeed, Euler is
// worked out once.
Quaternion Bullet::SpinTurn(Vector3 eulers) {
    if (!hasSpin || !SameBits(eulers, spinEulers)) {
        spinTurn = Engine::Math::Euler(eulers);
        spinEulers = eulers;
        hasSpin = true;
    }
    return spinTurn;
}

void Bullet::FixedUpdate() { UpdateMovement(GetWorld().GetClock().FixedDeltaTime); }

void Bullet::TriggerOnEnter(Engine::Collider* other) {
    // A splash bullet bursts on whatever it touches. The touched collider gets no hit of its own
    // here; it is reached through the sphere like its neighbours.
    if (Data && Data->Splash) {
        Hit = true;
        ApplySplashDamage();
        Death();
        return;
    }
    BulletHitTrigger* target = other ? other->GetComponent<BulletHitTrigger>() : nullptr;
    if (!target) {
        // Anything the bullet's trigger can touch (ground, obstacles) stops it.
        Hit = true;
        Death();
        return;
    }
    // The target decides: if it refuses the hit, the bullet flies on and can still strike another.
    Hit = target->HitBy(*this);
    if (Hit)
        Death();
}

void Bullet::ApplySplashDamage() {
    Engine::PhysicsWorld* physics = Engine::PhysicsWorld::Of(GetWorld());
    if (!physics || !Data)
        return;
    std::array<Engine::Collider*, SplashBufferSize> splashBuffer{};
    const int count =
        physics->OverlapSphere(GetTransform().Position(), Data->SplashRadius, splashBuffer.data(),
                               SplashBufferSize, Engine::LayerMask::Everything);
    // A receiver may destroy colliders of the buffer at once; handles tell which are gone.
    std::array<Engine::Handle<Engine::Collider>, SplashBufferSize> found;
    // Handles are taken for the whole result before the first HitBy, while the pointers are still
    // good. At most SplashBufferSize colliders are considered.
    for (int i = 0; i < count; ++i)
        found[i] = splashBuffer[i];
    for (int i = 0; i < count; ++i)
        if (Engine::Collider* collider = found[i].Get())
            if (BulletHitTrigger* target = collider->GetComponent<BulletHitTrigger>())
                target->HitBy(*this);
}

Engine::Routine Bullet::LifeTime() {
    co_await Engine::WaitForSeconds{Data ? Data->AutoDestoryTimer : 0.0f};
    // Cleared before Death, which would otherwise try to stop the very routine that is calling it.
    lifeTimeRoutine = {};
    if (IsMovingByPath)
        Death();
}

void Bullet::Subscribe(bool isOn) {
    Core::TriggerInformer* trigger = Trigger.Get();
    if (!trigger)
        return;
    // Built the same way for both cases, so that the removal names the listener that was added.
    auto listener = Core::Listener<Engine::Collider*>::Bind<&Bullet::TriggerOnEnter>(this);
    if (isOn)
        trigger->OnEnter.AddListener(listener);
    else
        trigger->OnEnter.RemoveListener(listener);
}

} // namespace Tovarin::Quellbrand
