/*
 * Carries a boss part from taking damage to falling off. Hits lower its health and are announced
 * through OnHit, but the part does not detach itself at 0; a listener has to call Detach. That
 * call closes the part to further hits and starts a routine that waits, announces the break,
 * releases the body, pushes it and finally destroys the object.
 */
#include "game/boss/FireableBossPart.h"

#include "engine/math/Math.h"
#include "engine/world/World.h"
#include "game/weapons/Bullet.h"

#include <algorithm>

namespace Tovarin::Quellbrand {

using Engine::Vector3;

Vector3 FireableBossPart::CenterPosition() const {
    Engine::Transform& transform = GetTransform();
    if (Engine::MeshFilter* filter = MeshFilter.Get())
        if (const Engine::Mesh* mesh = filter->CurrentMesh())
            return transform.TransformPoint(mesh->GetBounds().center);
    return transform.Position();
}

void FireableBossPart::Awake() {
    if (!PhysicsResolver)
        PhysicsResolver = GetComponent<Quellbrand::PhysicsResolver>();
    if (!MeshFilter)
        MeshFilter = GetComponent<Engine::MeshFilter>();
    if (!ParentConstraint)
        ParentConstraint = GetComponentInParent<Engine::ParentConstraint>(true);
    CurrentHealth.SetValue(MaxHealth);
}

bool FireableBossPart::OnHitBy(Bullet& bullet) {
    if (!isAttached)
        return false;
    // A bullet without data does no damage, yet still counts as a hit and raises OnHit.
    const int damage = bullet.Data ? bullet.Data->Damage : 0;
    // A hit of 50 on 30 health leaves 0, not -20.
    CurrentHealth.SetValue(std::clamp(currentHealth() - damage, 0, MaxHealth));
    OnHit.Raise(this, &bullet);
    return true;
}

void FireableBossPart::Detach(float delay) {
    if (!isAttached)
        return;
    // Set before the wait begins, so a second request during the delay returns early.
    isAttached = false;
    StartRoutine(Detaching(delay));
}

Engine::Routine FireableBossPart::Detaching(float delay) {
    // Even a delay of 0 resumes on a later frame: until then the part stays listed and counted,
    // and bullets pass through it.
    co_await Engine::WaitForSeconds{delay};
    // Raised before the part moves, so listeners measure neighbour distances from where it hung.
    OnDetach.Raise(this);
    CurrentHealth.SetValue(0);
    if (Quellbrand::PhysicsResolver* resolver = PhysicsResolver.Get())
        resolver->PhysicsEnabled(true);
    GetTransform().SetParent(DetachParent.Get(), true);
    DetachPushing();
    co_await Engine::WaitForSeconds{FadeDelay};
    GetWorld().Destroy(GetGameObject());
}

void FireableBossPart::DetachPushing() {
    Quellbrand::PhysicsResolver* resolver = PhysicsResolver.Get();
    Engine::Rigidbody* body = resolver ? resolver->RigBody.Get() : nullptr;
    if (!body)
        return;
    // Stays zero without a constraint, source or bone, making the push zero too.
    Vector3 direction(0.0f);
    if (Engine::ParentConstraint* constraint = ParentConstraint.Get();
        constraint && constraint->SourceCount() > 0)
        if (Engine::Transform* bone = constraint->GetSource(0).SourceTransform.Get())
            direction = Engine::Math::Normalize(GetTransform().Position() - bone->Position());
    body->AddForce(direction * PushForce(), Engine::ForceMode::VelocityChange);
}

} // namespace Tovarin::Quellbrand
