/*
 * Drives the application from the page's frames: each one takes the canvas's events, drops or
 * rebuilds the render backend with the WebGL context, and then steps the application unless it is
 * paused or ending. Open must succeed before the first Frame, which uses the canvas unchecked.
 * State entries arrive through a static event and leave a name and a flag that Frame and State
 * read.
 */
#include "app/web/Browser.h"

#include "app/Application.h"
#include "app/AutoReady.h"
#include "core/AppStateController.h"
#include "engine/log/Log.h"
#include "engine/object/Transform.h"
#include "engine/platform/Screen.h"
#include "engine/platform/web/BrowserCanvas.h"
#include "engine/render/GLRenderBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/world/World.h"
#include "game/flow/ApplicationStates.h"
#include "game/player/StickmanMain.h"
#include "game/player/StickmanShooting.h"

#include <nlohmann/json.hpp>

#include <vector>

namespace Tovarin::Quellbrand::App {

namespace {

auto Listener(Browser* self) {
    return Core::Listener<Core::AppStateController*>::Bind<&Browser::OnStateEntered>(self);
}

// The first cast that fits decides, so a type derived from an earlier one takes the earlier name.
// A null state fails them all and gives "Other".
std::string NameOf(Core::AppStateController* state) {
    if (dynamic_cast<States::LoadingState*>(state))
        return "Loading";
    if (dynamic_cast<States::LobbyState*>(state))
        return "Lobby";
    if (dynamic_cast<States::LevelLoadState*>(state))
        return "LevelLoad";
    if (dynamic_cast<States::LevelStartState*>(state))
        return "LevelStart";
    if (dynamic_cast<States::LevelState*>(state))
        return "Level";
    if (dynamic_cast<States::LevelFinishState*>(state))
        return "LevelFinish";
    return "Other";
}

} // namespace

Browser::Browser(Application& app) : app(app) {
    Core::AppStateController::OnAnyStateEnter.AddListener(Listener(this));
}

Browser::~Browser() {
    Core::AppStateController::OnAnyStateEnter.RemoveListener(Listener(this));
    // The application outlives this object, so it must let go of the backend and the canvas's
    // input before either is destroyed.
    app.Renderer().SetBackend(nullptr);
    app.SetInputSource(nullptr);
    backend.reset();
    canvas.reset();
}

void Browser::OnStateEntered(Core::AppStateController* state) {
    stateName = NameOf(state);
    isLevelStart = stateName == "LevelStart";
}

bool Browser::Open(std::string& error) {
    canvas = Engine::BrowserCanvas::Open(error);
    if (!canvas)
        return false;
    if (!BuildRenderer(error))
        return false;
    Engine::Log::Info("[Browser] " + backend->Describe() + ", " + std::to_string(canvas->PixelWidth()) + "x" +
                      std::to_string(canvas->PixelHeight()));
    app.SetInputSource(&canvas->Input());
    return true;
}

bool Browser::BuildRenderer(std::string& error) {
    // Detached before the reset, so the renderer never points at a destroyed backend. If creation
    // then fails, it stays without one.
    app.Renderer().SetBackend(nullptr);
    backend.reset();
    std::string why;
    backend = Engine::CreateGLRenderBackend(Engine::GLFlavor::ES30, why);
    if (!backend) {
        error = "no usable WebGL2 renderer: " + why;
        return false;
    }
    app.Renderer().SetBackend(backend.get());
    return true;
}

void Browser::Frame(double nowMs) {
    canvas->Update();
    if (canvas->TakeContextRestored()) {
        std::string error;
        if (BuildRenderer(error))
            Engine::Log::Info("[Browser] The renderer is built again on the restored context");
        else
            Engine::Log::Error("[Browser] " + error);
    }
    // Testing backend makes this run once per loss: on later frames it is already null.
    if (canvas->IsContextLost() && backend) {
        // Whatever the old context held is gone with it; nothing is drawn until it comes back.
        app.Renderer().SetBackend(nullptr);
        backend.reset();
    }
    // An empty optional means no change. A held false still enters the branch and is passed on.
    if (auto paused = canvas->TakePauseChange())
        app.Pause(*paused);
    // Milliseconds to seconds: calls at 1000 and 1016 give 0.016. The first call has no
    // predecessor and takes 1/60.
    const double elapsed = lastMs ? (nowMs - *lastMs) / 1000.0 : 1.0 / 60.0;
    // Set before the return below, so frames that come during a pause move it on and the first
    // step afterwards does not get the whole pause as its delta.
    lastMs = nowMs;
    if (canvas->IsPaused() || app.IsRunEnding())
        return;
    const Options& o = app.GetOptions();
    app.Step(app.NextDelta(o.HasDt ? o.Dt : static_cast<float>(elapsed)));
    ++frames;
    // Tested after the step, which may itself have entered the level start. Recorded once, as the
    // time Frame was given, and only with a backend, since nothing is drawn without one.
    if (isLevelStart && !levelStartFrameMs && backend)
        levelStartFrameMs = nowMs;
}

std::string Browser::State() {
    nlohmann::json s;
    s["state"] = stateName;
    s["frames"] = frames;
    // The null test lets State answer before Open.
    s["paused"] = canvas && canvas->IsPaused();
    s["contextLost"] = canvas && canvas->IsContextLost();
    s["width"] = Engine::Screen::Width();
    s["height"] = Engine::Screen::Height();
    const Engine::Rect safe = Engine::Screen::SafeArea();
    s["safeArea"] = {safe.x, safe.y, safe.width, safe.height};
    if (levelStartFrameMs)
        s["levelStartFrameMs"] = *levelStartFrameMs;
    Engine::World& world = app.World();
    // Without a player both keys are absent; without a shooting component or a gun, only "ammo"
    // is.
    if (auto* player = world.FindObjectOfType<StickmanMain>()) {
        const Engine::Vector3 p = player->GetTransform().Position();
        s["player"] = {p.x, p.y, p.z};
        if (auto* shooting = player->GetGameObject().GetComponentInChildren<StickmanShooting>())
            if (auto* gun = shooting->Gun.Get())
                s["ammo"] = gun->CurrentBulletCount;
    }
    if (std::optional<Engine::Vector2> next = AutoReady::FindNextButton(world))
        s["nextButton"] = {next->x, next->y};
    if (std::optional<Engine::Vector2> close = AutoReady::FindAdvertClose(world))
        s["advertClose"] = {close->x, close->y};
    return s.dump();
}

} // namespace Tovarin::Quellbrand::App
