/*
 * Connects the fight's interface to the signal bus. The boss bar listens only while enabled and
 * turns health into a share of the maximum; the two result panels listen from their initialisation
 * and pick themselves by LevelSucceed when the scene finishes. The counters and the next button
 * only bind to their signals.
 */
#include "game/ui/UIBossHealthBar.h"
#include "game/ui/UICounters.h"
#include "game/ui/UIResultPanels.h"

#include "game/flow/SignalBus.h"

namespace Tovarin::Quellbrand::UI {

void UIBossHealthBar::OnEnable() {
    SignalBus::BossHealthCurrent.AddListener(Core::Listener<int>::Bind<&UIBossHealthBar::UpdateHealth>(this));
    // Each enabling starts from a full bar; later values animate down from it.
    if (Core::ProgressBar* bar = Bar.Get())
        bar->SetProgress(1);
}

void UIBossHealthBar::OnDisable() {
    SignalBus::BossHealthCurrent.RemoveListener(Core::Listener<int>::Bind<&UIBossHealthBar::UpdateHealth>(this));
}

void UIBossHealthBar::UpdateHealth(int health) {
    Core::ProgressBar* bar = Bar.Get();
    if (!bar || !bar->GetGameObject().ActiveInHierarchy())
        return;
    // Both are cast to float because whole-number division would drop the share: 30 of 120 gives
    // 0.25, not 0.
    bar->SetAnimated(static_cast<float>(health) / static_cast<float>(SignalBus::BossHealthMax.Value()), ChangeDuration);
}

void UIWinPanel::OnInit() {
    SignalBus::LevelSceneStart.AddListener(Core::Listener<>::Bind<&UIWinPanel::OnStart>(this));
    SignalBus::LevelSceneFinish.AddListener(Core::Listener<>::Bind<&UIWinPanel::OnFinish>(this));
}

void UIWinPanel::OnFinish() {
    Hide();
    if (SignalBus::LevelSucceed.Value())
        Show();
}

void UIFailPanel::OnInit() {
    SignalBus::LevelSceneStart.AddListener(Core::Listener<>::Bind<&UIFailPanel::OnStart>(this));
    SignalBus::LevelSceneFinish.AddListener(Core::Listener<>::Bind<&UIFailPanel::OnFinish>(this));
}

void UIFailPanel::OnFinish() {
    Hide();
    if (!SignalBus::LevelSucceed.Value())
        Show();
}

void UILevelCounter::OnInit() { Bind(SignalBus::BossLevelIndex); }

void UIBossBeatedCount::OnInit() { Bind(SignalBus::BossBeatedCount); }

void UIBossBeatedRecord::OnInit() { Bind(SignalBus::BossBeatedRecord); }

void UINextButton::OnInit() { Bind(SignalBus::PlayerReadyRequest); }

} // namespace Tovarin::Quellbrand::UI
