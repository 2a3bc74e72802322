// The base of every piece of the interface that can be shown and hidden: a visible state kept in
// the element's UI group (opacity, ray-cast blocking, interactable), an optional show and hide
// animation played by an animator for fixed durations, one-time initialisation and notifications
// when the state changes. What an element shows is its subclasses' business; UIFrame (a whole
// screen) shows and hides a list of elements with it.
#pragma once

#include "core/GameSignal.h"
#include "core/WiredSignal.h"
#include "engine/animation/Animator.h"
#include "engine/assets/Reflection.h"
#include "engine/handle/Handle.h"
#include "engine/object/Component.h"
#include "engine/routine/Routine.h"
#include "engine/ui/CanvasGroup.h"

#include <string>

namespace Tovarin::Core {

// How an element animates: the animator, the durations the show and hide routines wait, and the
// names of the animator's states.
struct UIElementAnimation {
    Engine::Handle<Engine::Animator> Anim;
    float ShowDuration = 1;
    float HideDuration = 1;
    std::string ShowAnimName = "Showing";
    std::string HideAnimName = "Hiding";

    // Plays the state ShowAnimName (HideAnimName) from its start on the default layer.
    void PlayShow();
    void PlayHide();
    // Writes the last pose of the state ShowAnimName (HideAnimName) at once, enabled or not: what
    // the element looks like once its show (hide) has played. Nothing without an animator.
    void PoseShown();
    void PoseHidden();

    static void Describe(Engine::RecordBuilder<UIElementAnimation>& t) {
        t.Field("Anim", &UIElementAnimation::Anim);
        t.Field("ShowDuration", &UIElementAnimation::ShowDuration, {0});
        t.Field("HideDuration", &UIElementAnimation::HideDuration, {0});
        t.Field("ShowAnimName", &UIElementAnimation::ShowAnimName);
        t.Field("HideAnimName", &UIElementAnimation::HideAnimName);
    }
};

class UIElement : public Engine::Behaviour {
public:
    // An editor-wired event whose calls take one bool: true when shown, false when hidden.
    class ShowHideEvent : public WiredSignal<bool> {};

    // Raised when the element becomes shown / hidden.
    GameSignal<> OnShow;
    GameSignal<> OnHide;

    bool IsInit() const { return isInit; }
    bool IsShown() const { return isShown; }
    bool IsShowing() const { return isShowing; }
    bool IsHiding() const { return isHiding; }
    bool IsShownOnStart() const { return isShownOnStart; }
    // The group's ray-cast blocking flag, read and written directly (false without a group).
    bool BlockRaycasts() const;
    void SetBlockRaycasts(bool value);
    Engine::UI::CanvasGroup* Group() const { return canvasGroup.Get(); }

    // The creation step, when the element is created (scene load or instantiation): a
    // self-initialising element runs OnInit once, then the element takes its start state at once
    // (shown with notifications, or hidden without any). A missing group is taken from the same
    // object, or added; an animated element without an animator takes the object's own.
    void Awake() override;

    // Runs OnInit once per element, whoever asks first.
    void Init();
    // Animated: the show routine (opacity and notifications at its start, touches after it);
    // otherwise at once. Any running animation is dropped first.
    void Show();
    // Animated: the hide routine (notifications at its end); otherwise at once.
    void Hide();
    // At once: any running animation is dropped, an animated element takes the last pose of its
    // show (hide) clip, and the state is applied with notifications if it changed.
    void ShowImmidiate();
    void HideImmidiate();
    // Applies a state at once; notifications only when IsShown changes.
    void SetShown(bool isOn);
    // Drops the running show or hide routine before whatever it would do after its wait.
    void StopAllAnim();

    static void Describe(Engine::RecordBuilder<UIElement>& t) {
        t.Field("canvasGroup", &UIElement::canvasGroup);
        t.Field("isShownOnStart", &UIElement::isShownOnStart);
        t.Field("selfInit", &UIElement::selfInit);
        t.Field("animated", &UIElement::animated);
        t.Field("anim", &UIElement::anim);
        t.Field("onShown", &UIElement::onShown);
        t.Field("onHidden", &UIElement::onHidden);
        t.Field("onShowHide", &UIElement::onShowHide);
        t.Operation("Show", &UIElement::Show);
        t.Operation("Hide", &UIElement::Hide);
        t.Operation("ShowImmidiate", &UIElement::ShowImmidiate);
        t.Operation("HideImmidiate", &UIElement::HideImmidiate);
    }

protected:
    // Once, before the first show or hide of an element initialised by itself or its frame.
    virtual void OnInit() {}
    // Right after the element became shown / hidden, before the notifications.
    virtual void OnShown() {}
    virtual void OnHidden() {}

    Engine::Handle<Engine::UI::CanvasGroup> canvasGroup;
    bool isShownOnStart = true;
    bool selfInit = true;
    bool animated = false;
    UIElementAnimation anim;
    WiredSignal<> onShown;
    WiredSignal<> onHidden;
    ShowHideEvent onShowHide;

private:
    friend class UIFrame;
    Engine::Routine ShowRoutine();
    Engine::Routine HideRoutine();
    void SetAnimatorEnabled(bool value);

    bool isInit = false;
    bool isShown = false;
    bool isShowing = false;
    bool isHiding = false;
    Engine::RoutineHandle showingRoutine;
    Engine::RoutineHandle hidingRoutine;
};

} // namespace Tovarin::Core
