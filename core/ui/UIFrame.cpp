/*
 * Ties a list of child elements to the frame's own show and hide signals and runs the one-time
 * initialisation of the elements below it.
 */
#include "core/ui/UIFrame.h"

#include "engine/object/GameObject.h"

namespace Tovarin::Core {


void UIFrame::Awake() {
    OnShow.AddListener(Listener<>::Bind<&UIFrame::OnFrameShown>(this));
    OnHide.AddListener(Listener<>::Bind<&UIFrame::OnFrameHidden>(this));
    UIElement::Awake();
}

void UIFrame::OnDestroy() {
    OnShow.RemoveListener(Listener<>::Bind<&UIFrame::OnFrameShown>(this));
    OnHide.RemoveListener(Listener<>::Bind<&UIFrame::OnFrameHidden>(this));
}

void UIFrame::OnInit() {
    std::vector<UIElement*> elements;
    GetGameObject().GetComponentsInChildren(elements, false);
    for (UIElement* e : elements)
        if (!e->isInit) {
            // Set before the call, so code running inside OnInit already reads IsInit() as true
            // and a nested pass skips this element.
            e->isInit = true;
            e->OnInit();
        }
}

void UIFrame::OnFrameShown() {
    for (const auto& h : childElements)
        if (UIElement* e = h.Get())
            e->Show();
}

void UIFrame::OnFrameHidden() {
    for (const auto& h : childElements)
        if (UIElement* e = h.Get())
            e->Hide();
}

} // namespace Tovarin::Core
