// Layout aids that keep rectangles inside the part of the screen notches and rounded corners leave
// free. The base refreshes on creation and one frame after a burst of size changes of its
// rectangle, but only when the screen's safe area changed since its last refresh.
#pragma once

#include "engine/math/Types.h"
#include "engine/routine/Routine.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIBehaviour.h"

namespace Tovarin::Core {

class SafeAreaBaseBehaviour : public Engine::UI::UIBehaviour {
public:
    Engine::UI::RectTransform* RectTransform();

    // On creation: refreshes if the safe area differs from the last one applied.
    void Awake() override;
    // After a layout pass gave the rectangle a new size: one refresh a frame later.
    void OnRectTransformDimensionsChange() override;
    // Reads the safe area; when it differs from the last applied in x, y, width or height,
    // stores it and calls Refresh.
    void RefreshInternal();
    static Engine::Rect GetSafeArea();

    virtual void Refresh() = 0;

protected:
    Engine::Rect lastSafeArea{0, 0, 0, 0};

private:
    Engine::Routine RefreshNextFrame();
    Engine::Handle<Engine::UI::RectTransform> rectTransform;
};

} // namespace Tovarin::Core
