/*
 * Turns boss events from the signal bus into time effects and camera shakes. A respawn moves the
 * part subscription to the current boss's handler, a part detached in the fight then causes a
 * short stop, and the death causes slow motion. The bus subscriptions last from Awake to
 * OnDestroy, while the part subscription follows whichever handler is in watched.
 */
#include "game/boss/BossHitFeedback.h"

#include "game/boss/BossMain.h"
#include "game/flow/GameTimeScale.h"
#include "game/flow/SignalBus.h"

namespace Tovarin::Quellbrand {

namespace {
// Adding and removing both go through these helpers, so the listener removed is bound exactly like
// the one added.
Core::Listener<> RespawnListener(BossHitFeedback* f) {
    return Core::Listener<>::Bind<&BossHitFeedback::OnBossRespawned>(f);
}
Core::Listener<> DeathListener(BossHitFeedback* f) { return Core::Listener<>::Bind<&BossHitFeedback::OnBossDead>(f); }
Core::Listener<FireableBossPart*> DetachListener(BossHitFeedback* f) {
    return Core::Listener<FireableBossPart*>::Bind<&BossHitFeedback::OnPartDetached>(f);
}
} // namespace

void BossHitFeedback::Awake() {
    if (!Shake.Get())
        Shake = GetComponent<CameraShake>();
    SignalBus::BossRespawned.AddListener(RespawnListener(this));
    SignalBus::BossDead.AddListener(DeathListener(this));
}

void BossHitFeedback::OnDestroy() {
    SignalBus::BossRespawned.RemoveListener(RespawnListener(this));
    SignalBus::BossDead.RemoveListener(DeathListener(this));
    Watch(nullptr);
}

bool BossHitFeedback::IsBossStaying() {
    const BossMain* boss = SignalBus::CurrentBoss.Value().Get();
    return boss && !boss->IsDeleting;
}

void BossHitFeedback::Watch(BossPartsHandler* handler) {
    // Unsubscribing first means that watching the same handler again, as when one boss respawns,
    // leaves one subscription and not two. A null handler only unsubscribes.
    if (BossPartsHandler* old = watched.Get())
        old->OnPartDetach.RemoveListener(DetachListener(this));
    watched = handler;
    if (handler)
        handler->OnPartDetach.AddListener(DetachListener(this));
}

void BossHitFeedback::OnBossRespawned() {
    GameManagement::GameTimeScale::Instance().ClearEffects();
    BossMain* boss = SignalBus::CurrentBoss.Value().Get();
    Watch(boss ? boss->GetObserver<BossPartsHandler>() : nullptr);
}

void BossHitFeedback::OnPartDetached(FireableBossPart*) {
    // Parts still falling off a dead boss belong to its slow motion, not to blows of their own.
    const BossMain* boss = SignalBus::CurrentBoss.Value().Get();
    // IsBossStaying has to be tested first: it is false for a null boss, which the second test
    // would otherwise dereference.
    if (!IsBossStaying() || !boss->IsAlive())
        return;
    GameManagement::GameTimeScale::Instance().HitStop();
    if (CameraShake* s = Shake.Get())
        s->Shake(PartShakeStrength);
}

void BossHitFeedback::OnBossDead() {
    // A boss still alive when its level unloads dies on the way out, long after the fight.
    if (!IsBossStaying())
        return;
    GameManagement::GameTimeScale::Instance().SlowMotion();
    if (CameraShake* s = Shake.Get())
        s->Shake(DeathShakeStrength);
}

} // namespace Tovarin::Quellbrand
