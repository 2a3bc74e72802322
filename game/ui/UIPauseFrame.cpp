/*
 * Keeps the pause overlay and the paused state of GameTimeScale in step. The level's signals set
 * isInFight, which lets Pause act; Pause stops time first and then shows the frame. Resume
 * normally only hides it, and OnHidden releases the time, so hiding by another way ends the pause
 * too. Escape and the application's pause lead into the same two methods.
 */
#include "game/ui/UIPauseFrame.h"

#include "core/ui/FrameUIManager.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/world/World.h"
#include "game/flow/GameTimeScale.h"
#include "game/flow/SignalBus.h"
#include "game/ui/UISettingsFrame.h"

namespace Tovarin::Quellbrand::UI {

using GameManagement::GameTimeScale;

namespace {
Core::Listener<> StartListener(UIPauseFrame* f) { return Core::Listener<>::Bind<&UIPauseFrame::OnFightStart>(f); }
Core::Listener<> OverListener(UIPauseFrame* f) { return Core::Listener<>::Bind<&UIPauseFrame::OnFightOver>(f); }
} // namespace

Core::FrameUIManager* FindFrameManager(Engine::World& world, Engine::Handle<Core::FrameUIManager>& cache) {
    // The handle is empty at first and again once the manager is destroyed, so the search runs
    // only then and later calls reuse the result.
    if (!cache.Get()) {
        cache = world.FindObjectOfType<Core::FrameUIManager>();
        if (!cache.Get())
            Engine::Log::Error("[FrameUIManager] There is no frame manager in the scene: the overlay cannot show");
    }
    return cache.Get();
}

Core::FrameUIManager* UIPauseFrame::Manager() { return FindFrameManager(GetWorld(), manager); }

void UIPauseFrame::Awake() {
    UIFrame::Awake();
    SignalBus::Level.AddListener(StartListener(this));
    SignalBus::LevelFinish.AddListener(OverListener(this));
    SignalBus::Lobby.AddListener(OverListener(this));
    SignalBus::LevelLoad.AddListener(OverListener(this));
}

void UIPauseFrame::OnDestroy() {
    SignalBus::Level.RemoveListener(StartListener(this));
    SignalBus::LevelFinish.RemoveListener(OverListener(this));
    SignalBus::Lobby.RemoveListener(OverListener(this));
    SignalBus::LevelLoad.RemoveListener(OverListener(this));
    // A frame destroyed while paused has no later chance to release the time, which would stay
    // stopped.
    if (IsPaused())
        GameTimeScale::Instance().SetPaused(false);
    UIFrame::OnDestroy();
}

void UIPauseFrame::OnInit() {
    UIFrame::OnInit();
    if (Core::PointerInformer* area = ResumeArea.Get())
        area->OnClick.AddListener(
            Core::Listener<Engine::UI::PointerEventData&>::Bind<&UIPauseFrame::OnResumeTap>(this));
}

bool UIPauseFrame::IsPaused() const {
    // HasInstance is asked first, so the query does not reach for a time scale that does not
    // exist.
    return GameTimeScale::HasInstance() && GameTimeScale::Instance().IsPaused.Value();
}

void UIPauseFrame::Update() {
    if (!Engine::Input::GetKeyDown(Engine::KeyCode::Escape))
        return;
    // Settings lie over the pause overlay, so they close first; the return keeps one key press to
    // one step, leaving the game paused.
    for (const auto& h : Core::FrameUIManager::SpawnedFrames())
        if (auto* settings = dynamic_cast<UISettingsFrame*>(h.Get()); settings && settings->IsShown()) {
            settings->Close();
            return;
        }
    if (IsPaused())
        Resume();
    else
        Pause();
}

void UIPauseFrame::OnApplicationPause(bool paused) {
    if (paused)
        Pause();
}

void UIPauseFrame::Pause() {
    // The second test makes repeated calls harmless, such as Escape followed by the window going
    // to the background.
    if (!isInFight || IsPaused())
        return;
    GameTimeScale::Instance().SetPaused(true);
    if (Core::FrameUIManager* m = Manager())
        m->ShowFrame<UIPauseFrame>(false, true);
    else
        ShowImmidiate();
}

void UIPauseFrame::Resume() {
    for (const auto& h : Core::FrameUIManager::SpawnedFrames())
        if (auto* settings = dynamic_cast<UISettingsFrame*>(h.Get()); settings && settings->IsShown())
            settings->Close();
    // Hiding leads to OnHidden, which releases the time. When the overlay is not shown that call
    // will not come, so a pause still in force is ended here.
    if (IsShown())
        Hide();
    else if (IsPaused())
        GameTimeScale::Instance().SetPaused(false);
}

void UIPauseFrame::OnHidden() {
    UIFrame::OnHidden();
    if (IsPaused())
        GameTimeScale::Instance().SetPaused(false);
}

void UIPauseFrame::OnResumeTap(Engine::UI::PointerEventData&) { Resume(); }

void UIPauseFrame::OnFightStart() { isInFight = true; }

void UIPauseFrame::OnFightOver() {
    // Pause does nothing from here until the next SignalBus::Level.
    isInFight = false;
    Resume();
}

} // namespace Tovarin::Quellbrand::UI
