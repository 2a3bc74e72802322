#include "app/Desktop.h"

#include "app/Application.h"
#include "app/BugReport.h"
#include "app/Recorder.h"
#include "engine/log/Log.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/GLRenderBackend.h"
#include "engine/render/Image.h"
#include "engine/render/RenderSystem.h"
#include "engine/world/World.h"

#include <chrono>
#include <cstdio>
#include <thread>

namespace Tovarin::Quellbrand::App {

namespace {
using Clock = std::chrono::steady_clock;
constexpr const char* Title = "Quellbrand";
// Long enough to read a path, short enough not to stay in the way.
constexpr auto ReportTitleTime = std::chrono::seconds(10);
} // namespace

Desktop::Desktop(Application& app, const LogKeeper* log) : app(app), log(log) {}

Desktop::~Desktop() {
    // The world may outlive the window; it must not draw through a back end whose context is gone.
    app.Renderer().SetBackend(nullptr);
    if (window && app.GetOptions().InputFile.empty())
        app.SetInputSource(nullptr);
    backend.reset();
    window.reset();
}

bool Desktop::Open(std::string& error) {
    const Options& o = app.GetOptions();
    Engine::WindowOptions w;
    w.Title = Title;
    w.Width = o.Width;
    w.Height = o.Height;
    w.FullScreen = o.FullScreen;
    window = Engine::Window::Open(w, error);
    if (!window)
        return false;
    std::string why;
    backend = Engine::CreateGLRenderBackend(window->Flavor(), why);
    if (!backend) {
        error = "no usable OpenGL renderer: " + why;
        window.reset();
        return false;
    }
    Engine::Log::Info("[Desktop] " + backend->Describe() + (window->IsOffscreen() ? ", offscreen" : "") +
                      ", " + std::to_string(window->PixelWidth()) + "x" +
                      std::to_string(window->PixelHeight()));
    app.Renderer().SetBackend(backend.get());
    if (o.InputFile.empty())
        app.SetInputSource(&window->Input());
    return true;
}

bool Desktop::Frame(float deltaTime) {
    window->PumpEvents();
    if (window->TakeReportRequest())
        SaveBugReport();
    if (window->IsCloseRequested() || app.IsRunEnding())
        return false;
    // A replayed recording brings its own pauses; the window's only stop the frames meanwhile.
    if (auto paused = window->TakePauseChange(); paused && !app.IsReplayingRecording())
        app.Pause(*paused);
    if (window->IsPaused())
        return true;
    app.Step(deltaTime);
    ++frames;
    return true;
}

bool Desktop::Capture(Engine::Image& out) { return backend->ReadPixels(out); }

std::optional<std::filesystem::path> Desktop::SaveBugReport() {
    std::string error;
    std::optional<std::filesystem::path> folder;
    if (Recorder* recorder = app.GetRecorder())
        folder = App::SaveBugReport(DataDirectory(app.GetOptions()), *recorder, log, error);
    else
        error = "nothing is recorded";
    if (!folder) {
        Engine::Log::Error("[Desktop] The bug report cannot be saved: " + error);
        return std::nullopt;
    }
    Engine::Log::Info("[Desktop] Bug report saved in " + folder->string() +
                      ": send that folder to us with a few words on what happened");
    if (window) {
        window->SetTitle(std::string(Title) + " - bug report saved in " + folder->string());
        titleUntil = Clock::now() + ReportTitleTime;
    }
    return folder;
}

bool Desktop::WriteScreenshot() {
    const std::string& file = app.GetOptions().ScreenshotFile;
    Engine::Image image;
    std::string error;
    if (!Capture(image)) {
        error = "the frame cannot be read back";
    } else if (Engine::WritePng(image, file, error)) {
        Engine::Log::Info("[Desktop] frame " + std::to_string(frames) + " written to " + file);
        return true;
    }
    std::fprintf(stderr, "quellbrand: --screenshot %s: %s\n", file.c_str(), error.c_str());
    return false;
}

int Desktop::Run() {
    const Options& o = app.GetOptions();
    auto last = Clock::now();
    while (!o.Frames || frames < *o.Frames) {
        if (app.IsReplayOver())
            break;
        const int64_t before = frames;
        const auto now = Clock::now();
        const float real = std::chrono::duration<float>(now - last).count();
        last = now;
        if (titleUntil && now >= *titleUntil) {
            window->SetTitle(Title);
            titleUntil.reset();
        }
        if (!Frame(app.NextDelta(o.HasDt ? o.Dt : real)))
            break;
        if (frames == before) {
            // In the background: nothing is stepped or drawn until the window comes back, and the
            // time spent away is not handed to the game as one long frame.
            window->WaitEvents(100);
            last = Clock::now();
            continue;
        }
        if (!o.ScreenshotFile.empty() && frames == o.AtFrame) {
            if (!WriteScreenshot()) {
                exitCode = 2;
                break;
            }
            if (!o.Frames)
                break;
        }
        window->Present();

        // Without vsync (offscreen, or a driver that refuses it) the loop keeps the display's pace
        // itself, unless a fixed delta asks for frames as fast as they come.
        const int target = Engine::Screen::TargetFrameRate();
        const int rate = window->RefreshRate();
        if (!o.HasDt && (!window->HasVSync() || (target > 0 && target < rate))) {
            const auto frameTime = std::chrono::duration<double>(1.0 / (target > 0 ? target : rate));
            std::this_thread::sleep_until(now + std::chrono::duration_cast<Clock::duration>(frameTime));
        }
    }
    app.Quit();
    return exitCode != 0 ? exitCode : app.ExitCode();
}

} // namespace Tovarin::Quellbrand::App
