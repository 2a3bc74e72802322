/*
 * Shows and hides a UI element, either at once or with an animation, and reports the change. Every
 * path goes through SetShown, which writes the canvas group and raises events only when the state
 * really flips. Show, Hide and their immediate forms first call StopAllAnim, so an earlier routine
 * cannot finish later and undo the new request. The animator is enabled just for the length of a
 * clip.
 */
#include "core/ui/UIElement.h"

#include "engine/object/GameObject.h"

namespace Tovarin::Core {

void UIElementAnimation::PlayShow() { Anim->Play(ShowAnimName, -1, 0); }

void UIElementAnimation::PlayHide() { Anim->Play(HideAnimName, -1, 0); }

namespace {
void PoseEndOf(Engine::Animator* animator, const std::string& state) {
    if (!animator)
        return;
    animator->Play(state, -1, 1);
    // Applies the end pose now, without advancing time; StopAllAnim has already disabled the
    // animator when the immediate calls get here.
    animator->Evaluate(0);
}
} // namespace

void UIElementAnimation::PoseShown() { PoseEndOf(Anim.Get(), ShowAnimName); }

void UIElementAnimation::PoseHidden() { PoseEndOf(Anim.Get(), HideAnimName); }

bool UIElement::BlockRaycasts() const {
    const Engine::UI::CanvasGroup* g = canvasGroup.Get();
    return g && g->BlocksRaycasts;
}

void UIElement::SetBlockRaycasts(bool value) {
    if (Engine::UI::CanvasGroup* g = canvasGroup.Get())
        g->BlocksRaycasts = value;
}

void UIElement::Awake() {
    // What the editor's validation would have filled in: the element's own group and animator.
    if (!canvasGroup.WasSet()) {
        Engine::UI::CanvasGroup* g = GetComponent<Engine::UI::CanvasGroup>();
        canvasGroup = g ? g : &GetGameObject().AddComponent<Engine::UI::CanvasGroup>();
    }
    if (animated && !anim.Anim.WasSet())
        anim.Anim = GetComponent<Engine::Animator>();
    if (selfInit && !isInit) {
        // Set before OnInit, so an Init call made from inside it, or later by the owner, does not
        // initialise twice.
        isInit = true;
        OnInit();
    }
    SetShown(isShownOnStart);
}

void UIElement::Init() {
    if (isInit)
        return;
    isInit = true;
    OnInit();
}

void UIElement::Show() {
    StopAllAnim();
    if (animated)
        showingRoutine = StartRoutine(ShowRoutine());
    else
        SetShown(true);
}

void UIElement::Hide() {
    StopAllAnim();
    if (animated)
        hidingRoutine = StartRoutine(HideRoutine());
    else
        SetShown(false);
}

void UIElement::ShowImmidiate() {
    StopAllAnim();
    // A clip cut short would leave what it animates half-way (a hide's fade would keep the shown
    // element invisible).
    if (animated)
        anim.PoseShown();
    SetShown(true);
}

void UIElement::HideImmidiate() {
    StopAllAnim();
    if (animated)
        anim.PoseHidden();
    SetShown(false);
}

void UIElement::StopAllAnim() {
    // A routine that is stopped never reaches its own line clearing the flag, so both are cleared
    // here.
    isShowing = false;
    isHiding = false;
    if (animated)
        anim.Anim->SetEnabled(false);
    if (showingRoutine.IsSet()) {
        StopRoutine(showingRoutine);
        showingRoutine = {};
    }
    if (hidingRoutine.IsSet()) {
        StopRoutine(hidingRoutine);
        hidingRoutine = {};
    }
}

void UIElement::SetAnimatorEnabled(bool value) { anim.Anim->SetEnabled(value); }

void UIElement::SetShown(bool isOn) {
    // Written even when the state is unchanged, which restores alpha and input after an
    // interrupted clip.
    if (Engine::UI::CanvasGroup* g = canvasGroup.Get()) {
        g->Alpha = isOn ? 1.0f : 0.0f;
        g->BlocksRaycasts = isOn;
        g->Interactable = isOn;
    }
    if (animated && !isOn)
        if (Engine::Animator* a = anim.Anim.Get())
            a->SetEnabled(false);
    if (isOn == isShown)
        return;
    // Stored before the callbacks, so a nested call with the same value stops at the check above.
    isShown = isOn;
    if (isOn) {
        OnShown();
        onShown.Raise();
        OnShow.Raise();
    } else {
        OnHidden();
        onHidden.Raise();
        OnHide.Raise();
    }
    onShowHide.Raise(isOn);
}

Engine::Routine UIElement::ShowRoutine() {
    isShowing = true;
    SetAnimatorEnabled(true);
    SetShown(true);
    // Must follow SetShown, which has just turned raycasts on; input stays blocked until the show
    // clip's time is over.
    SetBlockRaycasts(false);
    anim.PlayShow();
    co_await Engine::WaitForSeconds{anim.ShowDuration};
    SetBlockRaycasts(true);
    isShowing = false;
    SetAnimatorEnabled(false);
}

Engine::Routine UIElement::HideRoutine() {
    isHiding = true;
    SetAnimatorEnabled(true);
    // Input is cut at once, but the element counts as shown until the wait ends. A Show that
    // interrupts the hide therefore raises no events, because isShown never became false.
    SetBlockRaycasts(false);
    anim.PlayHide();
    co_await Engine::WaitForSeconds{anim.HideDuration};
    SetShown(false);
    isHiding = false;
    SetAnimatorEnabled(false);
}

} // namespace Tovarin::Core
