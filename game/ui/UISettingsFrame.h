// The settings screen: the music and sound volumes on two sliders (the audio player keeps them and
// its volume saver writes them), and a reset of the player's progress that first asks whether the
// player means it and acts only on a yes. It opens over the level start screen or the pause overlay
// (UISettingsButton) and closes back to whichever it covered.
#pragma once

#include "core/ui/UIFrame.h"
#include "engine/assets/Reflection.h"
#include "engine/handle/Handle.h"
#include "engine/object/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Slider.h"

namespace Tovarin::Core {
class FrameUIManager;
}

namespace Tovarin::Quellbrand::UI {

class UISettingsFrame : public Core::UIFrame {
public:
    Engine::Handle<Engine::UI::Slider> MusicSlider;
    Engine::Handle<Engine::UI::Slider> SoundSlider;
    Engine::Handle<Engine::UI::Button> ResetButton;
    Engine::Handle<Engine::UI::Button> CloseButton;
    // The question asked before a reset, with its two answers.
    Engine::Handle<Core::UIElement> ConfirmPanel;
    Engine::Handle<Engine::UI::Button> ConfirmButton;
    Engine::Handle<Engine::UI::Button> CancelButton;
    // The screen's other controls, inert while the question is up.
    Engine::Handle<Engine::UI::CanvasGroup> Controls;

    bool IsAskingReset() const;

    // Shows the screen over whatever is up, which takes no touches until it closes.
    static void Open(Engine::World& world);
    void Close();
    // The reset button: the question comes up.
    void AskReset();
    // No: the question goes, nothing else changes.
    void CancelReset();
    // Yes: the question and the screen go, a pause ends, and the progress starts over.
    void ConfirmReset();

    static void Describe(Engine::RecordBuilder<UISettingsFrame>& t) {
        t.Base<Core::UIFrame>();
        t.Field("MusicSlider", &UISettingsFrame::MusicSlider);
        t.Field("SoundSlider", &UISettingsFrame::SoundSlider);
        t.Field("ResetButton", &UISettingsFrame::ResetButton);
        t.Field("CloseButton", &UISettingsFrame::CloseButton);
        t.Field("ConfirmPanel", &UISettingsFrame::ConfirmPanel);
        t.Field("ConfirmButton", &UISettingsFrame::ConfirmButton);
        t.Field("CancelButton", &UISettingsFrame::CancelButton);
        t.Field("Controls", &UISettingsFrame::Controls);
    }

protected:
    // Wires the controls once.
    void OnInit() override;
    // The sliders show the volumes as they are now; no question is up.
    void OnShown() override;
    void OnHidden() override;

private:
    void SetAsking(bool asking);
};

// A button that opens the settings screen.
class UISettingsButton : public Engine::Behaviour {
public:
    // The one on this object when the data leaves it empty.
    Engine::Handle<Engine::UI::Button> ClickButton;

    // On creation: the button is wired for the component's whole life.
    void Awake() override;

    static void Describe(Engine::RecordBuilder<UISettingsButton>& t) {
        t.Field("ClickButton", &UISettingsButton::ClickButton);
    }
};

} // namespace Tovarin::Quellbrand::UI
