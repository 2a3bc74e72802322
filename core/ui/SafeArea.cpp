/*
 * Fits rectangles to the screen's safe area and lets chosen children reach back out of it. The
 * base class detects a changed area and calls the virtual Refresh, where the fitter turns pixels
 * into anchors and then raises Refreshed. The compensator listens to that signal and rebuilds its
 * own offsets from the fitter's new anchors, so the fitter must write its anchors before raising.
 */
#include "core/ui/SafeAreaBaseBehaviour.h"
#include "core/ui/SafeAreaFitter.h"

#include "engine/object/GameObject.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"

#include <algorithm>

namespace Tovarin::Core {

using Engine::Vector2;

Engine::UI::RectTransform* SafeAreaBaseBehaviour::RectTransform() {
    if (!rectTransform.Get())
        rectTransform = GetComponent<Engine::UI::RectTransform>();
    return rectTransform.Get();
}

void SafeAreaBaseBehaviour::Awake() { RefreshInternal(); }

void SafeAreaBaseBehaviour::OnRectTransformDimensionsChange() {
    if (!GetGameObject().ActiveInHierarchy())
        return;
    // Dropping the pending routine and starting a new one merges a burst of size changes into a
    // single refresh.
    StopAllRoutines();
    StartRoutine(RefreshNextFrame());
}

Engine::Routine SafeAreaBaseBehaviour::RefreshNextFrame() {
    co_await Engine::WaitForNextFrame{};
    RefreshInternal();
}

void SafeAreaBaseBehaviour::RefreshInternal() {
    const Engine::Rect area = GetSafeArea();
    if (area == lastSafeArea)
        return;
    // Stored before Refresh, because moving the anchors can resize this rectangle and ask for
    // another refresh; that one then finds an equal area and stops.
    lastSafeArea = area;
    Refresh();
}

Engine::Rect SafeAreaBaseBehaviour::GetSafeArea() { return Engine::Screen::SafeArea(); }

void SafeAreaFitter::Refresh() {
    const float w = static_cast<float>(Engine::Screen::Width()), h = static_cast<float>(Engine::Screen::Height());
    Engine::Rect r = GetSafeArea();
    // The height grows by the y it gives up, so the top edge stays put: y 34 and height 766 become
    // y 0 and height 800.
    if (ignoreBottom)
        r = {r.x, 0, r.width, r.height + r.y};
    if (ignoreSides)
        r = {0, r.y, w, r.height};
    const Vector2 lo{r.x / w, r.y / h}, hi{(r.x + r.width) / w, (r.y + r.height) / h};
    if (Engine::UI::RectTransform* rt = RectTransform()) {
        // The restrictions can only widen the result. With the defaults, x is forced to the full 0
        // to 1, while y follows the safe area, since min(lo.y, 1) is lo.y and max(hi.y, 0) is hi.y
        // for fractions in that range.
        rt->AnchorMin = {std::min(lo.x, minAnchorRestriction.x), std::min(lo.y, minAnchorRestriction.y)};
        rt->AnchorMax = {std::max(hi.x, maxAnchorRestriction.x), std::max(hi.y, maxAnchorRestriction.y)};
    }
    Refreshed.Raise();
}

Engine::UI::RectTransform* SafeAreaCompensator::RectTransform() {
    if (!rectTransform.Get())
        rectTransform = GetComponent<Engine::UI::RectTransform>();
    return rectTransform.Get();
}

void SafeAreaCompensator::OnEnable() {
    Refresh();
    if (SafeAreaFitter* f = safeAreaFitter.Get())
        f->Refreshed.AddListener(Listener<>::Bind<&SafeAreaCompensator::Refresh>(this));
}

void SafeAreaCompensator::OnDisable() {
    if (SafeAreaFitter* f = safeAreaFitter.Get())
        f->Refreshed.RemoveListener(Listener<>::Bind<&SafeAreaCompensator::Refresh>(this));
}

void SafeAreaCompensator::Refresh() {
    Engine::UI::RectTransform* rt = RectTransform();
    SafeAreaFitter* fitter = safeAreaFitter.Get();
    Engine::UI::RectTransform* f = fitter ? fitter->RectTransform() : nullptr;
    if (!rt)
        return;
    // The starting layout must be captured before the first change below; it is taken even when no
    // fitter is available yet.
    if (!isInitialized) {
        isInitialized = true;
        initOffsetMax = rt->OffsetMax();
        initAnchoredPosition = rt->AnchoredPosition;
    }
    if (!f)
        return;
    // The fitter's rectangle as its anchors make it now, even before a layout pass has run.
    const Engine::Rect fr = Engine::UI::Canvas::ComputeLocalRect(*f);
    // Undoes the anchoring to recover the parent's height: with zero offsets, anchors from 0 to
    // 0.9 and a height of 900 give 900 / 0.9 = 1000, so Top adds 100.
    const float span = f->AnchorMax.y - f->AnchorMin.y;
    const float full = span > 0 ? fr.height / span : 0;
    switch (compensationMode) {
    case SafeAreaCompensationMode::Top:
        rt->SetOffsetMax({initOffsetMax.x, initOffsetMax.y + (full - fr.height)});
        break;
    case SafeAreaCompensationMode::Bottom: {
        const float b = full * f->AnchorMin.y;
        rt->SetOffsetMax({initOffsetMax.x, initOffsetMax.y + b});
        // With a centred pivot, growing by b and moving down by half of b keeps the top edge in
        // place and lowers the bottom edge by b.
        rt->AnchoredPosition = initAnchoredPosition + Vector2(0, -0.5f * b);
        break;
    }
    case SafeAreaCompensationMode::None:
        break;
    }
}

} // namespace Tovarin::Core
