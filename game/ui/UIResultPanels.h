// The win and fail panels: at the end of a fight each hides, then the one for the outcome shows.
#pragma once

#include "core/ui/UIElement.h"

namespace Tovarin::Quellbrand::UI {

class UIWinPanel : public Core::UIElement {
public:
    void OnStart() {}
    void OnFinish();
    static void Describe(Engine::RecordBuilder<UIWinPanel>& t) { t.Base<Core::UIElement>(); }

protected:
    // Follows the fight's start and finish for the panel's whole life.
    void OnInit() override;
};

class UIFailPanel : public Core::UIElement {
public:
    void OnStart() {}
    void OnFinish();
    static void Describe(Engine::RecordBuilder<UIFailPanel>& t) { t.Base<Core::UIElement>(); }

protected:
    void OnInit() override;
};

} // namespace Tovarin::Quellbrand::UI
