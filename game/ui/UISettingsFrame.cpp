/*
 * Runs the settings screen and the button that opens it. Slider changes go straight to the audio
 * player, and each showing reads the volumes back from it, so the screen holds no copy. The reset
 * goes through SetAsking, which shows the question and disables the other controls together;
 * ConfirmReset acts only while the question is up.
 */
#include "game/ui/UISettingsFrame.h"

#include "core/ui/FrameUIManager.h"
#include "engine/world/World.h"
#include "game/audio/GameAudioPlayer.h"
#include "game/flow/ProgressReset.h"
#include "game/ui/UIPauseFrame.h"

namespace Tovarin::Quellbrand::UI {

using GameManagement::GameAudioPlayer;

namespace {
// Wires a button to a method of the frame; an empty button handle is skipped. The listener holds a
// handle instead of the raw pointer, so a click after the frame is destroyed does nothing.
template <class F> void OnClick(const Engine::Handle<Engine::UI::Button>& button, UISettingsFrame* frame, F call) {
    Engine::Handle<UISettingsFrame> self(frame);
    if (Engine::UI::Button* b = button.Get())
        b->OnClick.AddListener([self, call] {
            if (UISettingsFrame* f = self.Get())
                (f->*call)();
        });
}
} // namespace

void UISettingsFrame::OnInit() {
    UIFrame::OnInit();
    OnClick(ResetButton, this, &UISettingsFrame::AskReset);
    OnClick(CloseButton, this, &UISettingsFrame::Close);
    OnClick(ConfirmButton, this, &UISettingsFrame::ConfirmReset);
    OnClick(CancelButton, this, &UISettingsFrame::CancelReset);
    if (Engine::UI::Slider* s = MusicSlider.Get())
        s->OnValueChanged.AddListener([](float v) { GameAudioPlayer::Instance().SetMusicVolume(v); });
    if (Engine::UI::Slider* s = SoundSlider.Get())
        s->OnValueChanged.AddListener([](float v) { GameAudioPlayer::Instance().SetSoundVolume(v); });
}

void UISettingsFrame::OnShown() {
    UIFrame::OnShown();
    // Without an audio player the sliders keep the values they had.
    if (GameAudioPlayer::HasInstance()) {
        const GameAudioPlayer& player = GameAudioPlayer::Instance();
        if (Engine::UI::Slider* s = MusicSlider.Get())
            s->SetValue(player.MusicVolume());
        if (Engine::UI::Slider* s = SoundSlider.Get())
            s->SetValue(player.SoundVolume());
    }
    // Also done in OnHidden, so a question left open when the screen closes does not return with
    // it.
    SetAsking(false);
}

void UISettingsFrame::OnHidden() {
    UIFrame::OnHidden();
    SetAsking(false);
}

bool UISettingsFrame::IsAskingReset() const {
    const Core::UIElement* panel = ConfirmPanel.Get();
    return panel && panel->IsShown();
}

void UISettingsFrame::SetAsking(bool asking) {
    if (Core::UIElement* panel = ConfirmPanel.Get()) {
        if (asking)
            panel->ShowImmidiate();
        else
            panel->HideImmidiate();
    }
    if (Engine::UI::CanvasGroup* g = Controls.Get()) {
        // The controls are dimmed to 0.35 and stop blocking raycasts while the question is up; the
        // answer restores all three values.
        g->Interactable = !asking;
        g->BlocksRaycasts = !asking;
        g->Alpha = asking ? 0.35f : 1.0f;
    }
}

void UISettingsFrame::Open(Engine::World& world) {
    // The cache lives for this call only, so each opening searches the world again.
    Engine::Handle<Core::FrameUIManager> cache;
    if (Core::FrameUIManager* m = FindFrameManager(world, cache))
        m->ShowFrame<UISettingsFrame>(false, true);
}

void UISettingsFrame::Close() {
    if (IsShown())
        Hide();
}

void UISettingsFrame::AskReset() { SetAsking(true); }

void UISettingsFrame::CancelReset() { SetAsking(false); }

void UISettingsFrame::ConfirmReset() {
    // The question being up is the only permission for a reset; a second call finds it gone and
    // stops here.
    if (!IsAskingReset())
        return;
    SetAsking(false);
    Close();
    // The pause must end before the reset. Resume also copes with an overlay that is not paused,
    // as when the screen was opened from the level start.
    if (UIPauseFrame* pause = GetWorld().FindObjectOfType<UIPauseFrame>())
        pause->Resume();
    GameManagement::ResetProgress(GetWorld());
}

void UISettingsButton::Awake() {
    // A button set in the data wins; the search on this object is only the fallback.
    if (!ClickButton.Get())
        ClickButton = GetComponent<Engine::UI::Button>();
    Engine::Handle<UISettingsButton> self(this);
    if (Engine::UI::Button* b = ClickButton.Get())
        b->OnClick.AddListener([self] {
            if (UISettingsButton* s = self.Get())
                UISettingsFrame::Open(s->GetWorld());
        });
}

} // namespace Tovarin::Quellbrand::UI
