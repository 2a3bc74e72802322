// The boss's attack scheduler: it owns the boss's attack phases and decides every frame whether
// the next may start. One phase runs at a time; between two there is the boss's attack delay, the
// boss may taunt, and no phase starts while the taunt plays. Phases end by themselves, or are
// stopped when the boss dies or, when the boss is tuned so, at every hit on a weak part.
#pragma once

#include "core/ActorObserver.h"
#include "engine/assets/Reflection.h"
#include "engine/handle/Handle.h"
#include "game/boss/BossAttackPhase.h"
#include "game/boss/BossMain.h"

#include <vector>

namespace Tovarin::Quellbrand {

class Bullet;
class FireableBossPart;
class HumanoidBossAnimation;
class StickmanMain;

class BossAttacking : public Core::ActorObserver<BossMain> {
public:
    // Pick the next phase at random instead of in list order.
    bool RandomOrder = false;
    // At least one is required.
    std::vector<Engine::Handle<BossAttackPhase>> AttackPhases;
    // Chance of a taunt after each phase stop, 0 .. 1.
    float TauntAnimProbability = 0.3f;

    // Index in AttackPhases of the phase started last.
    int CurrentPhaseIndex() const { return currentPhaseIndex; }
    // Game time of the last phase stop, stop request or respawn.
    float LastAttackTime() const { return lastAttackTime; }

    // The current player, or null.
    StickmanMain* Target() const;
    // AttackPhases[CurrentPhaseIndex], or null when the list is empty or the phase is gone.
    BossAttackPhase* CurrentAttackPhase() const;
    // The boss's animation wrapper, or null when the boss has none.
    HumanoidBossAnimation* Anim() const;

    // Nothing to do at creation; an empty phase list is reported here.
    void OnCreate() override;
    // The boss respawned: the delay counts from now, hits are listened to, and every phase learns
    // the boss and the current player.
    void OnRespawn() override;
    // The boss died: hits are no longer listened to and the running phase stops.
    void OnDead() override;
    // Every frame: a start attempt while there is a player and the current phase is not running.
    void Update() override;

    // One start attempt; each failed test ends it for this frame. The candidate comes first (the
    // next in list order, or a random draw on every attempt), then: the player exists, the boss
    // and the player are alive, the attack delay has passed since LastAttackTime, the boss is not
    // taunting, the candidate may begin. Then it becomes current and begins.
    void TrySetNextAttackPhase();
    // Marks the time and stops the running phase, if any.
    void TryStopAttack();
    // Given to every phase started: marks the time and maybe taunts.
    void OnPhaseStopped();
    // Listener of the boss's part hits: stops the running phase when the boss is tuned so.
    void OnPartHit(FireableBossPart* part, Bullet* bullet);

    static void Describe(Engine::RecordBuilder<BossAttacking>& t) {
        t.Base<Core::ActorObserver<BossMain>>();
        t.Field("RandomOrder", &BossAttacking::RandomOrder);
        t.Field("AttackPhases", &BossAttacking::AttackPhases);
        t.Field("TauntAnimProbability", &BossAttacking::TauntAnimProbability);
    }

private:
    const BossData& Data() const;
    void ListenToHits(bool isOn);

    int currentPhaseIndex = 0;
    float lastAttackTime = 0;
};

} // namespace Tovarin::Quellbrand
