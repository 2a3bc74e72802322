/*
 * Wires the cheat menu's controls and opens the menu on a key press or a run of taps. Both load
 * buttons take the same path: hand a level to LevelManager, switch the state machine to
 * LevelLoadState, then hide the menu. The opener keeps no link to the menu but searches the
 * spawned frames for it.
 */
#include "game/ui/UICheatMenu.h"

#include "core/ui/FrameUIManager.h"
#include "engine/input/Input.h"
#include "engine/time/Time.h"
#include "engine/world/World.h"
#include "game/flow/ApplicationStates.h"
#include "game/flow/LevelManager.h"

namespace Tovarin::Quellbrand::UI {

std::string UICheatMenu::LevelName(std::string_view path) {
    const size_t slash = path.find_last_of("/\\");
    if (slash != std::string_view::npos)
        path.remove_prefix(slash + 1);
    // The directory is cut off first, so a dot in a folder name does not count: "Maps.v2/Arena"
    // gives "Arena". The last dot ends the name, so "A.b.scene" gives "A.b", and a leading dot is
    // kept.
    const size_t dot = path.find_last_of('.');
    if (dot != std::string_view::npos && dot > 0)
        path = path.substr(0, dot);
    return std::string(path);
}

void UICheatMenu::OnInit() {
    // The listeners capture a handle instead of this, so a call that comes after the menu is
    // destroyed does nothing.
    Engine::Handle<UICheatMenu> self(this);
    if (Engine::UI::Button* b = loadBtn.Get())
        b->OnClick.AddListener([self] {
            if (UICheatMenu* m = self.Get())
                m->LoadLevel();
        });
    if (Engine::UI::Button* b = loadVoskerBtn.Get())
        b->OnClick.AddListener([self] {
            if (UICheatMenu* m = self.Get())
                m->LoadVoskerLevel();
        });
    if (Engine::UI::Dropdown* d = levelDropdown.Get()) {
        d->ClearOptions();
        std::vector<std::string> names;
        if (GameManagement::LevelManager::HasInstance())
            if (const LevelBundle* bundle = GameManagement::LevelManager::Instance().Bundle())
                for (const Level& level : bundle->Levels)
                    names.push_back(LevelName(level.ScenePath));
        // The names must keep the order of bundle->Levels, because LoadLevel passes the dropdown's
        // index straight to SetLevel.
        d->AddOptions(names);
    }
    if (Engine::UI::Toggle* t = uiToggle.Get())
        t->OnValueChanged.AddListener([self](bool isOn) {
            if (UICheatMenu* m = self.Get())
                m->OnToggle(isOn);
        });
}

void UICheatMenu::OnToggle(bool isOn) {
    for (const auto& h : ObjectsUI)
        if (Engine::GameObject* go = h.Get())
            go->SetActive(isOn);
}

Core::AppStateMachine* UICheatMenu::Machine() {
    // The search runs only while the handle is empty, and its result is kept for later calls.
    if (!stateMachine.Get())
        stateMachine = GetWorld().FindObjectOfType<Core::AppStateMachine>();
    return stateMachine.Get();
}

void UICheatMenu::LoadLevel() {
    const int index = levelDropdown.Get() ? levelDropdown->Value() : 0;
    // Chosen before the state change, so the level is already current when LevelLoadState is set.
    // Without a dropdown the index is 0.
    GameManagement::LevelManager::Instance().SetLevel(index);
    if (Core::AppStateMachine* m = Machine())
        m->SetState<States::LevelLoadState>();
    GetGameObject().SetActive(false);
}

void UICheatMenu::LoadVoskerLevel() {
    // The manager gets the address of this menu's own field, so the menu must outlive any use of
    // that pointer.
    GameManagement::LevelManager::Instance().SetCurrentLevelCustom(&voskerLevel);
    if (Core::AppStateMachine* m = Machine())
        m->SetState<States::LevelLoadState>();
    GetGameObject().SetActive(false);
}

bool UICheatMenuOpener::Open() {
    for (const auto& h : Core::FrameUIManager::SpawnedFrames())
        if (auto* menu = dynamic_cast<UICheatMenu*>(h.Get())) {
            menu->GetGameObject().SetActive(true);
            menu->ShowImmidiate();
            return true;
        }
    return false;
}

void UICheatMenuOpener::Update() {
    if (Engine::Input::GetKeyDown(Engine::KeyCode::F1))
        Open();
}

void UICheatMenuOpener::OnPointerClick(Engine::UI::PointerEventData&) {
    const double now = Engine::Time::GameTimeAsDouble();
    // The window runs from the previous tap, not the first: with the defaults, taps at 0, 0.4,
    // 0.8, 1.2 and 1.6 seconds open the menu, while a gap of 0.6 restarts the count at 1.
    taps = now - lastTap <= TapWindow ? taps + 1 : 1;
    lastTap = now;
    if (taps >= TapCount) {
        // Reset so that a sixth quick tap starts a new run instead of opening the menu again.
        taps = 0;
        Open();
    }
}

} // namespace Tovarin::Quellbrand::UI
