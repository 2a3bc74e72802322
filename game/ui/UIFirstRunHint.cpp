/*
 * Drives the first-run hint from the stored first-win mark. Creation and each LevelStart read that
 * mark; LevelSceneFinish writes it when the level succeeded and refreshes the hint.
 */
#include "game/ui/UIFirstRunHint.h"

#include "engine/world/World.h"
#include "game/flow/ProgressReset.h"
#include "game/flow/SignalBus.h"

namespace Tovarin::Quellbrand::UI {

namespace {
Core::Listener<> StartListener(UIFirstRunHint* h) { return Core::Listener<>::Bind<&UIFirstRunHint::Refresh>(h); }
Core::Listener<> FinishListener(UIFirstRunHint* h) {
    return Core::Listener<>::Bind<&UIFirstRunHint::OnLevelSceneFinish>(h);
}
} // namespace

void UIFirstRunHint::Awake() {
    isShownOnStart = !GameManagement::HasWonOnce(GetWorld());
    UIElement::Awake();
}

void UIFirstRunHint::OnInit() {
    SignalBus::LevelStart.AddListener(StartListener(this));
    SignalBus::LevelSceneFinish.AddListener(FinishListener(this));
}

void UIFirstRunHint::OnDestroy() {
    SignalBus::LevelStart.RemoveListener(StartListener(this));
    SignalBus::LevelSceneFinish.RemoveListener(FinishListener(this));
}

void UIFirstRunHint::Refresh() {
    if (GameManagement::HasWonOnce(GetWorld()))
        HideImmidiate();
    else
        ShowImmidiate();
}

void UIFirstRunHint::OnLevelSceneFinish() {
    if (!SignalBus::LevelSucceed.Value())
        return;
    // Stored before Refresh, which reads the mark back through HasWonOnce: in the other order the
    // hint would show once more after the first win.
    GameManagement::RememberFirstWin(GetWorld());
    Refresh();
}

} // namespace Tovarin::Quellbrand::UI
