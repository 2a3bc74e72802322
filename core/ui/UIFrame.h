// A whole screen: an element that shows and hides a list of child elements with it and, when it
// initialises, initialises every active element below it (those that wait for their owner too).
#pragma once

#include "core/ui/UIElement.h"

#include <vector>

namespace Tovarin::Core {

class UIFrame : public UIElement {
public:
    // The creation step: listens to its own show and hide (so a frame shown on start shows its
    // children during its creation), then the element's creation step.
    void Awake() override;
    // The destruction step: stops listening.
    void OnDestroy() override;

    const std::vector<Engine::Handle<UIElement>>& ChildElements() const { return childElements; }

    static void Describe(Engine::RecordBuilder<UIFrame>& t) {
        t.Base<UIElement>();
        t.Field("childElements", &UIFrame::childElements);
    }

protected:
    // Initialises every not yet initialised element on the frame's object and below it that is
    // active now, the frame included. The element's own (empty) OnInit is not called.
    void OnInit() override;
    void OnFrameShown();
    void OnFrameHidden();

    std::vector<Engine::Handle<UIElement>> childElements;
};

} // namespace Tovarin::Core
