// The first-run hint on the level start screen ("Drag to run, release to shoot"): shown until the
// player wins a level for the first time, which is remembered in the store at once, so the hint
// stays away after a restart; a reset of the progress brings it back.
#pragma once

#include "core/ui/UIElement.h"

namespace Tovarin::Quellbrand::UI {

class UIFirstRunHint : public Core::UIElement {
public:
    // On creation: starts shown exactly when no level was won yet.
    void Awake() override;
    void OnDestroy() override;

    // Each level start shows or hides it by the stored mark.
    void Refresh();
    // A won fight is remembered, and the hint goes.
    void OnLevelSceneFinish();

    static void Describe(Engine::RecordBuilder<UIFirstRunHint>& t) { t.Base<Core::UIElement>(); }

protected:
    void OnInit() override;
};

} // namespace Tovarin::Quellbrand::UI
