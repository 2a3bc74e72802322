// The boss's floating panel: it hangs in the world above its boss, keeps to the boss's position
// plus an offset and turns to the camera late in each frame. Its template makes it a world-space
// canvas, so what it shows follows the boss through the camera. It writes the boss's health from
// the signal bus into its text; what else it shows (a bar) hangs below it in its template and
// listens to the bus on its own.
#pragma once

#include "engine/assets/Reflection.h"
#include "engine/handle/Handle.h"
#include "engine/math/Types.h"
#include "engine/object/Component.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "game/boss/BossMain.h"

#include <string>

namespace Tovarin::Quellbrand::UI {

class UIBossHUDPanel : public Engine::Behaviour {
public:
    // The boss followed; none before Bind and after Stop.
    Engine::Handle<BossMain> Boss;
    // The panel's place relative to the boss, in world space (the boss's turning does not turn it).
    Engine::Vector3 Offset{0.0f};
    // The camera the panel turns to: the main camera at the moment of Bind.
    Engine::Handle<Engine::Camera> Cam;
    // Where the health is written; none shows no text.
    Engine::Handle<Engine::UI::Text> HealthText;
    // {0} is SignalBus.BossHealthCurrent, {1} SignalBus.BossHealthMax.
    std::string HealthFormat = "{0} / {1}";

    // From now on the panel follows `boss` at `offset` and turns to the current main camera.
    void Bind(BossMain* boss, Engine::Vector3 offset);
    // The panel stays where it is and no longer turns.
    void Stop();

    // On activation: listens to the boss's health on the signal bus and shows it at once; on
    // deactivation, stops listening.
    void OnEnable() override;
    void OnDisable() override;
    // Late in each frame, while bound: to the boss's position + Offset, forward axis to Cam with
    // world up as up.
    void LateUpdate() override;

    // Writes the bus's current and maximum health into HealthText. A format that cannot take them
    // is logged once, naming the panel, and the plain numbers are shown.
    void RefreshHealth();

    static void Describe(Engine::RecordBuilder<UIBossHUDPanel>& t) {
        t.Field("Boss", &UIBossHUDPanel::Boss);
        t.Field("Offset", &UIBossHUDPanel::Offset);
        t.Field("Cam", &UIBossHUDPanel::Cam);
        t.Field("HealthText", &UIBossHUDPanel::HealthText);
        t.Field("HealthFormat", &UIBossHUDPanel::HealthFormat);
    }

private:
    void OnHealthChanged(int health);
    void Listen(bool isOn);

    // A broken format is told once, not at every hit.
    bool formatReported = false;
};

} // namespace Tovarin::Quellbrand::UI
