// The desktop run: the window, the OpenGL renderer and real input around the application's world.
// Frames follow the display's rate with the real time between them (the world caps it), unless
// --dt fixes the delta (or a replayed recording gives it); screenshots come from the frame just
// drawn. Minimising or leaving the window pauses the game, closing it or a signal quits it like a
// player would. F9 saves a bug report: the recording so far and the log.
#pragma once

#include "app/CommandLine.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace Engine {
class Window;
class RenderBackend;
struct Image;
} // namespace Engine

namespace Tovarin::Quellbrand::App {

class Application;
class LogKeeper;

class Desktop {
public:
    // The application must be initialised and must outlive the desktop, and so must the log
    // (when given) that bug reports take their log from.
    explicit Desktop(Application& app, const LogKeeper* log = nullptr);
    ~Desktop();
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    // Opens the window and the renderer and hands the world the window's input (unless --input
    // replays a script). False, with the reason in `error`, when there is no display or no usable
    // OpenGL: the program then exits with code 2.
    bool Open(std::string& error);
    // Runs frames until the window closes, a signal arrives, the frame budget is spent or the
    // screenshot is written; then quits like the player (the save is written once). The exit code.
    int Run();
    // One frame: the window's events, a world step with the given delta (drawn), and presenting
    // it. Paused frames do not step the world. False when the run should end.
    bool Frame(float deltaTime);
    // The frame last drawn, before it is presented.
    bool Capture(Engine::Image& out);
    // The frames stepped so far.
    int64_t FrameCount() const { return frames; }
    // What F9 does: the recording so far and the log into a new folder under the data folder's
    // `bug-reports`, said in the log and in the window's title. The folder, or none (logged).
    std::optional<std::filesystem::path> SaveBugReport();

    Engine::Window& GetWindow() { return *window; }
    Engine::RenderBackend& Backend() { return *backend; }

private:
    bool WriteScreenshot();

    Application& app;
    const LogKeeper* log;
    std::unique_ptr<Engine::Window> window;
    // When the title that tells where the last report went goes back to the game's name.
    std::optional<std::chrono::steady_clock::time_point> titleUntil;
    std::unique_ptr<Engine::RenderBackend> backend;
    int64_t frames = 0;
    int exitCode = 0;
};

} // namespace Tovarin::Quellbrand::App
