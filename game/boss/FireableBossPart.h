// One weak part of the boss (an armour plate, a limb, a tank): a hit trigger with its own health.
// Bullets take their damage off it while it is attached; at 0 it comes off, falls away under
// physics and is removed a few seconds later, and coming off can knock further parts off (the
// handler runs that chain). Its collider sits on the same object, so bullets find it.
#pragma once

#include "core/GameSignal.h"
#include "core/GameValue.h"
#include "engine/assets/Reflection.h"
#include "engine/handle/Handle.h"
#include "engine/math/Types.h"
#include "engine/object/Transform.h"
#include "engine/physics/ParentConstraint.h"
#include "engine/render/Mesh.h"
#include "engine/routine/Routine.h"
#include "game/weapons/BulletHitTrigger.h"
#include "game/weapons/PhysicsResolver.h"

#include <vector>

namespace Tovarin::Quellbrand {

class Bullet;

// The neighbour rule of a part: which nearby parts it knocks off when it comes off.
struct BossWeakPartSettings {
    bool Enabled = true; // whether the part knocks off its nearest neighbours at all
    int Count = 3;       // at most this many neighbours
    float Radius = 1;    // a neighbour's centre within this distance of the part's centre qualifies
    float Delay = 0.5f;  // the k-th knock-off comes k * Delay seconds after the part came off

    static void Describe(Engine::RecordBuilder<BossWeakPartSettings>& t) {
        t.Field("Enabled", &BossWeakPartSettings::Enabled);
        t.Field("Count", &BossWeakPartSettings::Count);
        t.Field("Radius", &BossWeakPartSettings::Radius);
        t.Field("Delay", &BossWeakPartSettings::Delay);
    }
};

class FireableBossPart : public BulletHitTrigger {
public:
    // After a bullet has damaged the part. Not the editor-wired BulletHitTrigger::OnHit, which
    // runs later, once the bullet has been told the hit counted.
    Core::GameSignal<FireableBossPart*, Bullet*> OnHit;
    // When the part comes off, once its detach delay has passed.
    Core::GameSignal<FireableBossPart*> OnDetach;

    int MaxHealth = 100;
    // Seconds from coming off to removal from the scene.
    float FadeDelay = 5;
    bool OverrideDefaultForce = false;
    // The part's own push speed, used when OverrideDefaultForce is set.
    float CustomPushForce = 5;
    // The push speed of every part that does not override it.
    static inline float GlobalPushForce = 5;
    // Switches the part's body from animated to simulated when it comes off; holds the body.
    Engine::Handle<Quellbrand::PhysicsResolver> PhysicsResolver;
    // Source of the part's mesh bounds.
    Engine::Handle<Engine::MeshFilter> MeshFilter;
    // On the part or an ancestor; its first source is the bone the part hangs on.
    Engine::Handle<Engine::ParentConstraint> ParentConstraint;
    // Where the part goes in the scene tree when it comes off (the scene root when empty).
    Engine::Handle<Engine::Transform> DetachParent;
    // Parts knocked off together with this one, whatever WeakSettings says.
    std::vector<Engine::Handle<FireableBossPart>> WeakParts;
    BossWeakPartSettings WeakSettings;
    // The part's health: MaxHealth from creation, 0 once it has come off.
    Core::GameValue<int> CurrentHealth{0};
    // False from the moment a detach is requested: bullets pass through from then on.
    bool IsAttached() const { return isAttached; }

    float PushForce() const { return OverrideDefaultForce ? CustomPushForce : GlobalPushForce; }
    // The world position of the centre of the part's mesh bounds (the object's position without
    // a mesh). Distances between parts and the player's aim use this point.
    Engine::Vector3 CenterPosition() const;

    // On creation: health to MaxHealth, and the references the authoring tools fill in when they
    // are left empty (resolver and mesh from the part's own object, the constraint from the part
    // or its nearest ancestor that has one).
    void Awake() override;

    // Requests the part to come off after `delay` seconds (0 still waits for a later frame). Only
    // the first request counts, so a part is pushed, counted and announced once.
    void Detach(float delay);
    // The outward push: away from the bone the part hangs on, as an instant change of velocity of
    // PushForce (mass ignored). A part that sits on its bone gets no direction and just falls.
    void DetachPushing();

    static void Describe(Engine::RecordBuilder<FireableBossPart>& t) {
        // "OnHit" in data is the editor-wired list of the hit receiver, not the part's own event.
        t.Base<BulletHitTrigger>();
        t.Field("MaxHealth", &FireableBossPart::MaxHealth);
        t.Field("FadeDelay", &FireableBossPart::FadeDelay);
        t.Field("OverrideDefaultForce", &FireableBossPart::OverrideDefaultForce);
        t.Field("CustomPushForce", &FireableBossPart::CustomPushForce);
        t.Field("PhysicsResolver", &FireableBossPart::PhysicsResolver);
        t.Field("MeshFilter", &FireableBossPart::MeshFilter);
        t.Field("ParentConstraint", &FireableBossPart::ParentConstraint);
        t.Field("DetachParent", &FireableBossPart::DetachParent);
        t.Field("WeakParts", &FireableBossPart::WeakParts);
        t.Field("WeakSettings", &FireableBossPart::WeakSettings);
    }

protected:
    // A detaching or fallen part refuses the hit (the bullet flies on). Otherwise the bullet's
    // damage comes off the health, kept within 0 .. MaxHealth; the boss's health follows at once
    // and may kill the boss here, before OnHit is raised.
    bool OnHitBy(Bullet& bullet) override;

private:
    int currentHealth() const { return CurrentHealth.Value(); }
    Engine::Routine Detaching(float delay);

    bool isAttached = true;
};

} // namespace Tovarin::Quellbrand
