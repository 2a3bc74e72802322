/*
 * Drives the boss's floating panel along two independent paths. The health text follows the signal
 * bus between OnEnable and OnDisable, whether or not a boss is bound. The position and facing
 * follow the Boss handle in LateUpdate, from Bind until Stop or until the handle goes empty.
 */
#include "game/ui/UIBossHUDPanel.h"

#include "core/Listener.h"
#include "core/utils/TextFormat.h"
#include "engine/log/Log.h"
#include "engine/object/Transform.h"
#include "game/flow/SignalBus.h"

namespace Tovarin::Quellbrand::UI {

void UIBossHUDPanel::Bind(BossMain* boss, Engine::Vector3 offset) {
    Boss = boss;
    Offset = offset;
    // Looked up once, so after a change of main camera the panel needs another Bind.
    Cam = Engine::Camera::Main(GetWorld());
}

void UIBossHUDPanel::Stop() { Boss = nullptr; }

void UIBossHUDPanel::OnEnable() {
    Listen(true);
    // Catches up with changes made while the panel was disabled and not listening.
    RefreshHealth();
}

void UIBossHUDPanel::OnDisable() { Listen(false); }

void UIBossHUDPanel::Listen(bool isOn) {
    // Built from the same method and object in both cases, so that removal matches what was added.
    const auto listener = Core::Listener<int>::Bind<&UIBossHUDPanel::OnHealthChanged>(this);
    if (isOn) {
        SignalBus::BossHealthCurrent.AddListener(listener);
        SignalBus::BossHealthMax.AddListener(listener);
    } else {
        SignalBus::BossHealthCurrent.RemoveListener(listener);
        SignalBus::BossHealthMax.RemoveListener(listener);
    }
}

// The argument may be the current or the maximum health, so it is ignored and both are read from
// the bus.
void UIBossHUDPanel::OnHealthChanged(int) { RefreshHealth(); }

void UIBossHUDPanel::RefreshHealth() {
    Engine::UI::Text* text = HealthText.Get();
    if (!text)
        return;
    const int current = SignalBus::BossHealthCurrent.Value();
    const int max = SignalBus::BossHealthMax.Value();
    std::string error;
    if (!::Core::TextFormat::TryFormat(HealthFormat, {current, max}, text->Value, error)) {
        if (!formatReported)
            Engine::Log::Error("[UIBossHUDPanel] '" + GetGameObject().Path() + "' field HealthFormat \"" +
                               Engine::Log::Excerpt(HealthFormat) + "\": " + error);
        formatReported = true;
        text->Value = std::to_string(current) + " / " + std::to_string(max);
    }
}

void UIBossHUDPanel::LateUpdate() {
    BossMain* boss = Boss.Get();
    if (!boss)
        return;
    Engine::Transform& transform = GetTransform();
    // Moved before turning, because the direction to the camera depends on the panel's new place.
    transform.SetPosition(boss->GetTransform().Position() + Offset);
    if (Engine::Camera* cam = Cam.Get())
        transform.LookAt(cam->GetTransform().Position(), Engine::Vector3(0, 1, 0));
}

} // namespace Tovarin::Quellbrand::UI
