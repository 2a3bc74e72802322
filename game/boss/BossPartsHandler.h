// Collects the boss's weak parts, relays their hits to the rest of the boss (the scheduler, the
// hit animation) and runs the chain of detaches: a part that comes off knocks off the parts it
// names and its nearest neighbours, each after its own delay, so one good break can strip a region.
#pragma once

#include "core/ActorObserver.h"
#include "core/GameSignal.h"
#include "engine/assets/Reflection.h"
#include "engine/handle/Handle.h"
#include "engine/object/Transform.h"
#include "game/boss/BossMain.h"
#include "game/boss/FireableBossPart.h"
#include "game/boss/RendererColorAnimator.h"

#include <vector>

namespace Tovarin::Quellbrand {

class Bullet;
class BossAnimation;

class BossPartsHandler : public Core::ActorObserver<BossMain> {
public:
    // Every damaging hit on any part; the attack scheduler listens.
    Core::GameSignal<FireableBossPart*, Bullet*> OnPartHit;
    // Every part that came off.
    Core::GameSignal<FireableBossPart*> OnPartDetach;
    // The boss's hit flash; the one on the handler's own object when the data leaves it empty.
    Engine::Handle<RendererColorAnimator> ColorAnim;
    // Where parts go when they come off; given to every part that has none of its own.
    Engine::Handle<Engine::Transform> DetachParent;
    // The parts still on the boss. A part stays listed while its detach delay runs and leaves
    // when it comes off.
    std::vector<Engine::Handle<FireableBossPart>> Parts;

    // The boss's animation observer, looked up at each use; null when the boss has none.
    BossAnimation* BossAnim() const;

    // Edit-time validation: the actor, the flash of this object when none is set, then the
    // handler's DetachParent copied into every part.
    void OnValidate() override;
    // On boss creation, before the parts' own creation may have run: every part on this object
    // and its active descendants, in depth-first tree order, joins Parts and is listened to. An
    // empty ColorAnim takes the flash of this object, as editing the boss would.
    void OnCreate() override;

    // A part took a bullet's damage: relayed, the part detached at once when it is down to 0,
    // then the flash, then the hit animation. A boss killed by this hit is already dead here.
    void OnPartHitted(FireableBossPart* part, Bullet* bullet);
    // A part came off: it leaves Parts, then knocks off its linked parts, then its neighbours.
    void OnPartDetached(FireableBossPart* part);
    // The parts named in the part's WeakParts that are still attached, the k-th after k delays.
    // Applies whatever the part's neighbour rule says.
    void ProceedWeakParts(FireableBossPart* part);
    // The part's nearest listed neighbours within its radius, nearest first and at most Count of
    // them, the k-th after k delays. A neighbour already detaching keeps its place and its step.
    void ProceedWeakSettings(FireableBossPart* part);

    static void Describe(Engine::RecordBuilder<BossPartsHandler>& t) {
        t.Base<Core::ActorObserver<BossMain>>();
        t.Field("ColorAnim", &BossPartsHandler::ColorAnim);
        t.Field("DetachParent", &BossPartsHandler::DetachParent);
    }

private:
    void CollectParts(std::vector<FireableBossPart*>& out) const;
    void Subscribe(FireableBossPart& part, bool isOn);
};

} // namespace Tovarin::Quellbrand
