// A developer screen: lists the levels of the level list by the file name of their scenes, loads
// the chosen one at once, loads one special level that is not in the list, and switches a set of
// UI objects on and off with a toggle. UICheatMenuOpener opens it (F1, or five quick taps on the
// object it sits on).
#pragma once

#include "core/AppStateMachine.h"
#include "core/ui/UIFrame.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UIBehaviour.h"
#include "game/flow/Level.h"

#include <string>
#include <string_view>
#include <vector>

namespace Tovarin::Quellbrand::UI {

class UICheatMenu : public Core::UIFrame {
public:
    // "Scenes/Arena2.scene" -> "Arena2".
    static std::string LevelName(std::string_view scenePath);

    // The picked level becomes current, the machine goes to the level load state, and the menu's
    // object is deactivated.
    void LoadLevel();
    void LoadVoskerLevel();

    static void Describe(Engine::RecordBuilder<UICheatMenu>& t) {
        t.Base<Core::UIFrame>();
        t.Field("uiToggle", &UICheatMenu::uiToggle);
        t.Field("levelDropdown", &UICheatMenu::levelDropdown);
        t.Field("loadBtn", &UICheatMenu::loadBtn);
        t.Field("loadVoskerBtn", &UICheatMenu::loadVoskerBtn);
        t.Field("stateMachine", &UICheatMenu::stateMachine);
        t.Field("voskerLevel", &UICheatMenu::voskerLevel);
        t.Field("ObjectsUI", &UICheatMenu::ObjectsUI);
    }

protected:
    // Wires the buttons, fills the list from the level list and follows the toggle. The frame's own
    // initialisation of its children is not run.
    void OnInit() override;

private:
    void OnToggle(bool isOn);
    Core::AppStateMachine* Machine();

    Engine::Handle<Engine::UI::Toggle> uiToggle;
    Engine::Handle<Engine::UI::Dropdown> levelDropdown;
    Engine::Handle<Engine::UI::Button> loadBtn;
    Engine::Handle<Engine::UI::Button> loadVoskerBtn;
    Engine::Handle<Core::AppStateMachine> stateMachine;
    Level voskerLevel;
    std::vector<Engine::Handle<Engine::GameObject>> ObjectsUI;
};

// Opens the cheat menu frame: the F1 key anywhere, or TapCount taps on its own object each within
// TapWindow seconds of the one before.
class UICheatMenuOpener : public Engine::UI::UIBehaviour {
public:
    int TapCount = 5;
    float TapWindow = 0.5f;

    void Update() override;
    bool CatchesPointer() const override { return true; }
    void OnPointerClick(Engine::UI::PointerEventData& e) override;
    // Activates the menu's object and shows it; false when there is no menu.
    static bool Open();

    static void Describe(Engine::RecordBuilder<UICheatMenuOpener>& t) {
        t.Field("TapCount", &UICheatMenuOpener::TapCount, {1, 100});
        t.Field("TapWindow", &UICheatMenuOpener::TapWindow, {0});
    }

private:
    int taps = 0;
    double lastTap = -1e9;
};

} // namespace Tovarin::Quellbrand::UI
