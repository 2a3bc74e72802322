// The boss's health bar on the in-level screen: full whenever it becomes active, then moving to
// each new health over ChangeDuration seconds.
#pragma once

#include "core/ui/ProgressBar.h"
#include "core/ui/UIElement.h"

namespace Tovarin::Quellbrand::UI {

class UIBossHealthBar : public Core::UIElement {
public:
    Engine::Handle<Core::ProgressBar> Bar;
    float ChangeDuration = 0.5f;

    // On activation: follows the boss's health on the bus and shows the bar full; on
    // deactivation: stops following.
    void OnEnable() override;
    void OnDisable() override;
    // Moves to health / the bus's maximum, divided in floats.
    void UpdateHealth(int health);

    static void Describe(Engine::RecordBuilder<UIBossHealthBar>& t) {
        t.Base<Core::UIElement>();
        t.Field("Bar", &UIBossHealthBar::Bar);
        t.Field("ChangeDuration", &UIBossHealthBar::ChangeDuration, {0});
    }
};

} // namespace Tovarin::Quellbrand::UI
