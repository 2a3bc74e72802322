// A vertical scroll view: a viewport that clips (give it a RectMask) and a content rectangle that a
// drag moves up and down, kept within [0, content height - viewport height] of anchored y.
#pragma once

#include "engine/assets/Reflection.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIBehaviour.h"

namespace Engine::UI {

class ScrollRect : public UIBehaviour {
public:
    Handle<RectTransform> Content;
    Handle<RectTransform> Viewport;

    // How far the content can move: max(0, content height - viewport height), canvas units.
    float ScrollLimit() const;

    bool CatchesPointer() const override { return true; }
    void OnDrag(PointerEventData& e) override;

    static void Describe(RecordBuilder<ScrollRect>& t) {
        t.Field("Content", &ScrollRect::Content);
        t.Field("Viewport", &ScrollRect::Viewport);
    }
};

} // namespace Engine::UI
