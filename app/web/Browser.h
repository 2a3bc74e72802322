// The browser run: the page's canvas, WebGL2 and Web Audio around the application's world. The
// browser calls Frame once per display refresh; the real time between calls is the delta (the
// world caps it) unless the page's address fixes it (`dt`, as --dt does). The page going to the
// background pauses the game and writes the save; a lost WebGL context stops drawing and, once
// restored, the renderer is built again on the new one. For the page's own tests, State
// describes the run in JSON (see BrowserMain.cpp).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace Engine {
class BrowserCanvas;
class RenderBackend;
} // namespace Engine

namespace Tovarin::Core {
class AppStateController;
}

namespace Tovarin::Quellbrand::App {

class Application;

class Browser {
public:
    // The application must be initialised and must outlive the browser run.
    explicit Browser(Application& app);
    ~Browser();
    Browser(const Browser&) = delete;
    Browser& operator=(const Browser&) = delete;

    // Takes the canvas and builds the renderer. False, with the reason in `error`, without WebGL2.
    bool Open(std::string& error);
    // One display refresh: the canvas's events, then a world step with the real delta (drawn),
    // unless the page is hidden or the context lost.
    void Frame(double nowMs);

    // The run as JSON: the current application state's name, the frames stepped, the pause, the
    // stickman's position and ammunition, the next button's and the house advert's close
    // button's centres (canvas pixels, origin lower left) when they would take a tap, the canvas's size, and when the level start screen's first
    // frame was drawn (milliseconds since the page's navigation began).
    std::string State();

    void OnStateEntered(Core::AppStateController* state);

private:
    bool BuildRenderer(std::string& error);

    Application& app;
    std::unique_ptr<Engine::BrowserCanvas> canvas;
    std::unique_ptr<Engine::RenderBackend> backend;
    std::optional<double> lastMs;
    int64_t frames = 0;
    std::string stateName = "None";
    bool isLevelStart = false;
    std::optional<double> levelStartFrameMs;
};

} // namespace Tovarin::Quellbrand::App
