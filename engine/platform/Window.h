// The desktop window and its OpenGL context, on SDL2. Opening says plainly why it cannot (no
// display, no usable OpenGL) instead of failing later; the event pump turns the window's events
// into input, pause (minimised or without focus), resizes, F11 full screen, the F9 report request
// and the close request; presenting shows the frame drawn. Keeps Screen current. SDL stays behind
// this header.
#pragma once

#include "engine/platform/PlatformInput.h"
#include "engine/render/GLRenderBackend.h"

#include <memory>
#include <optional>
#include <string>

namespace Engine {

struct WindowOptions {
    std::string Title = "Quellbrand";
    int Width = 540;
    int Height = 960;
    bool FullScreen = false;
    bool VSync = true;
    // Only this kind of context; without it OpenGL 3.3 core is tried first, then OpenGL ES 3.0.
    std::optional<GLFlavor> OnlyFlavor;
};

class Window {
public:
    // Null, with the reason in `error`, when there is no display or no OpenGL 3.3 core (nor ES 3.0)
    // context. Without a display SDL would quietly render offscreen; that counts as no display
    // unless SDL_VIDEODRIVER=offscreen asks for it.
    static std::unique_ptr<Window> Open(const WindowOptions& options, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // The keys, the mouse and the first finger, as the events since the last frame left them.
    PlatformInput& Input();
    // Handles every pending event.
    void PumpEvents();
    // Sleeps until an event arrives or the time is up, then handles the events (while paused).
    void WaitEvents(int milliseconds);

    bool IsCloseRequested() const;
    // In the background: minimised or without the keyboard focus.
    bool IsPaused() const;
    // The pause state, when it changed since the last call (true: it went to the background).
    std::optional<bool> TakePauseChange();

    // F9 was pressed since the last call: the player asks for a bug report. The key belongs to the
    // desktop, like F11, and never reaches the game.
    bool TakeReportRequest();
    void SetTitle(const std::string& title);

    void SetFullScreen(bool fullScreen);
    bool IsFullScreen() const;

    // The drawing surface in pixels (more than the window's size on high-density screens).
    int PixelWidth() const;
    int PixelHeight() const;
    bool IsOffscreen() const;
    GLFlavor Flavor() const;
    // Frames per second of the window's display; 60 when it does not say.
    int RefreshRate() const;
    // Presenting waits for the display's refresh.
    bool HasVSync() const;
    // Shows the frame drawn since the last call.
    void Present();

private:
    struct Impl;
    explicit Window(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl;
};

} // namespace Engine
