/*
 * Drives one fight through signals: deaths arrive from the bus, the outcome goes into
 * LevelSucceed, and LevelSceneFinish announces the end. hasBegan marks the span from Begin to
 * StopListening, in which the death listeners are registered and the test keys work.
 */
#include "game/flow/FightSceneLogic.h"

#include "engine/input/Input.h"
#include "game/boss/BossMain.h"
#include "game/flow/SignalBus.h"
#include "game/player/StickmanMain.h"

namespace Tovarin::Quellbrand {

namespace {
// Built afresh from the same method and object for adding and for removing, so both calls name the
// same listener.
auto BossDeadListener(FightSceneLogic* self) { return Core::Listener<>::Bind<&FightSceneLogic::OnBossDead>(self); }
auto PlayerDeadListener(FightSceneLogic* self) {
    return Core::Listener<>::Bind<&FightSceneLogic::OnPlayerDead>(self);
}
} // namespace

void FightSceneLogic::Awake() { SignalBus::FigntSceneLogic.SetValue(this); }

void FightSceneLogic::Start() {
    if (AutoBegin)
        Begin();
}

void FightSceneLogic::Begin() {
    hasBegan = true;
    // Needs a current boss and a player on the bus. Listening starts after both respawns, so only
    // deaths from then on can decide the fight.
    SignalBus::CurrentBoss.Value()->Respawn();
    SignalBus::Player.Value()->Respawn();
    SignalBus::BossDead.AddListener(BossDeadListener(this));
    SignalBus::PlayerDead.AddListener(PlayerDeadListener(this));
    SignalBus::LevelSceneStart.Raise();
}

void FightSceneLogic::Finish() {
    // Comes before the signal, so a death caused by one of its handlers does not end the fight
    // again.
    StopListening();
    SignalBus::LevelSceneFinish.Raise();
}

void FightSceneLogic::StopListening() {
    hasBegan = false;
    SignalBus::BossDead.RemoveListener(BossDeadListener(this));
    SignalBus::PlayerDead.RemoveListener(PlayerDeadListener(this));
}

void FightSceneLogic::OnDestroy() {
    if (hasBegan)
        StopListening();
}

void FightSceneLogic::OnBossDead() {
    const auto& boss = SignalBus::CurrentBoss.Value();
    if (boss && boss->IsDeleting) {
        StopListening();
        return;
    }
    // Set before Finish(), so handlers of LevelSceneFinish read this fight's result.
    SignalBus::LevelSucceed.SetValue(true);
    Finish();
}

void FightSceneLogic::OnPlayerDead() {
    const auto& player = SignalBus::Player.Value();
    if (player && player->IsDeleting) {
        StopListening();
        return;
    }
    SignalBus::LevelSucceed.SetValue(false);
    Finish();
}

void FightSceneLogic::Update() {
    if (!hasBegan)
        return;
    if (Engine::Input::GetKeyDown(Engine::KeyCode::W))
        SignalBus::CurrentBoss.Value()->Death();
    if (Engine::Input::GetKeyDown(Engine::KeyCode::L))
        SignalBus::Player.Value()->Death();
}

} // namespace Tovarin::Quellbrand
