// The boss's turning: it stands on its spot and turns a pivot to face what it attacks, the player
// by default or a point an attack phase chooses. It never moves the boss, and a dead boss keeps its
// last facing.
#pragma once

#include "core/ActorObserver.h"
#include "engine/assets/Reflection.h"
#include "engine/handle/Handle.h"
#include "engine/math/Types.h"
#include "engine/object/Transform.h"
#include "game/boss/BossMain.h"

namespace Tovarin::Quellbrand {

class StickmanMain;

class BossMovement : public Core::ActorObserver<BossMain> {
public:
    // The part of the boss that turns; its forward is the boss's facing.
    Engine::Handle<Engine::Transform> RotatePivot;

    // True: the target is the player, refreshed every frame at the boss's own turning speed.
    bool FollowPlayer = true;
    // Degrees per second.
    float CurrentRotationSpeed = 0;
    Engine::Vector3 CurrentRotationTarget{0.0f};

    // The boss's tuned turning speed (0 while the boss has no data).
    float DefaultRotateSpeed() const;
    // The current player, or null.
    StickmanMain* PlayerTarget() const;

    // Every frame while the boss is alive: the player as target when following it, then one step.
    void Update() override;
    // Turns the pivot's forward towards the target along the shortest rotation, by at most
    // CurrentRotationSpeed * timeDelta degrees and without overshooting; it tilts as well, towards
    // a target above or below it.
    void RotateTowards(float timeDelta);
    // Attack phases aim with this; they hand the facing back with FollowPlayerTarget().
    void FollowCustomTarget(Engine::Vector3 target, float rotationSpeed);
    void FollowPlayerTarget() { FollowPlayer = true; }

    static void Describe(Engine::RecordBuilder<BossMovement>& t) {
        t.Base<Core::ActorObserver<BossMain>>();
        t.Field("RotatePivot", &BossMovement::RotatePivot);
    }
};

} // namespace Tovarin::Quellbrand
