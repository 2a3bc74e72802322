#include "game/flow/BossBeatCounter.h"

#include "game/boss/BossMain.h"
#include "game/flow/SignalBus.h"

namespace Tovarin::Quellbrand::GameManagement {

void BossBeatCounter::Awake() {
    SignalBus::Lobby.AddListener(Core::Listener<>::Bind<&BossBeatCounter::OnLobby>(this));
    SignalBus::BossDead.AddListener(Core::Listener<>::Bind<&BossBeatCounter::OnBossDead>(this));
}

void BossBeatCounter::OnLobby() { SignalBus::BossBeatedCount.SetValue(0); }

void BossBeatCounter::OnBossDead() {
    // A boss still alive when its level unloads dies on the way out; nobody beat it.
    if (BossMain* boss = SignalBus::CurrentBoss.Value().Get(); boss && boss->IsDeleting)
        return;
    SignalBus::BossBeatedCount.SetValue(SignalBus::BossBeatedCount.Value() + 1);
    if (SignalBus::BossBeatedRecord.Value() < SignalBus::BossBeatedCount.Value())
        SignalBus::BossBeatedRecord.SetValue(SignalBus::BossBeatedCount.Value());
}

} // namespace Tovarin::Quellbrand::GameManagement
