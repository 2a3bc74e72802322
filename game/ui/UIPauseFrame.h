// The pause overlay: a screen over the fight that stops game time while it is up. It comes up when
// the window goes to the background (or loses focus) and on Escape, but only during a fight (from
// the fight's start to the level's finish); a tap anywhere on it, or Escape again, hides it and the
// game runs on. Its settings button opens the settings screen over it. The overlay is shown exactly
// while the game is paused: however it is hidden, game time runs again.
#pragma once

#include "core/ui/PointerInformer.h"
#include "core/ui/UIFrame.h"
#include "engine/assets/Reflection.h"
#include "engine/handle/Handle.h"

namespace Tovarin::Core {
class FrameUIManager;
}

namespace Tovarin::Quellbrand::UI {

class UIPauseFrame : public Core::UIFrame {
public:
    // Where a tap resumes: normally a shade over the whole screen.
    Engine::Handle<Core::PointerInformer> ResumeArea;

    bool IsPaused() const;
    // During a fight: a pause shows the overlay.
    bool IsPausable() const { return isInFight; }

    // On creation: the frame's creation step, then listens to the level's flow for its whole life.
    void Awake() override;
    void OnDestroy() override;
    // Each frame (game time may stand still, frames go on): Escape steps back, closing the settings
    // screen when it is up, else resuming, else pausing.
    void Update() override;
    // Going to the background pauses; coming back leaves the overlay up until the player taps it.
    void OnApplicationPause(bool paused) override;

    // Stops game time from the next frame and shows the overlay, during a fight; else nothing.
    void Pause();
    // Hides the overlay (and the settings screen over it); game time runs from the next frame.
    void Resume();

    void OnFightStart();
    void OnFightOver();

    static void Describe(Engine::RecordBuilder<UIPauseFrame>& t) {
        t.Base<Core::UIFrame>();
        t.Field("ResumeArea", &UIPauseFrame::ResumeArea);
    }

protected:
    void OnInit() override;
    void OnHidden() override;

private:
    void OnResumeTap(Engine::UI::PointerEventData& e);
    Core::FrameUIManager* Manager();

    Engine::Handle<Core::FrameUIManager> manager;
    bool isInFight = false;
};

// The frame manager of the screens, looked up once per caller; null (and an error) without one.
Core::FrameUIManager* FindFrameManager(Engine::World& world, Engine::Handle<Core::FrameUIManager>& cache);

} // namespace Tovarin::Quellbrand::UI
