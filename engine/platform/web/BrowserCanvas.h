// The browser's counterpart of the desktop window: the page's canvas and its WebGL2 context, on
// emscripten's html5.h. The canvas fills the screen in portrait at the device pixel ratio; a
// landscape screen gets a centred portrait column. Touch (the first finger is the primary pointer)
// and the mouse feed PlatformInput; the page going to the background (visibilitychange) is a
// pause; the real safe area (env(safe-area-inset-*)) reaches Screen. A lost WebGL context is
// reported, and once the browser gives it back a fresh context is made on the same canvas, so
// the owner only has to build its renderer again. Browser builds only.
#pragma once

#include "engine/platform/PlatformInput.h"

#include <memory>
#include <optional>
#include <string>

namespace Engine {

class BrowserCanvas {
public:
    // The canvas element the page holds (a CSS selector, as html5.h takes it).
    static constexpr const char* Selector = "#canvas";

    // Null, with the reason in `error`, when the page has no canvas or the browser gives no WebGL2.
    static std::unique_ptr<BrowserCanvas> Open(std::string& error);
    ~BrowserCanvas();
    BrowserCanvas(const BrowserCanvas&) = delete;
    BrowserCanvas& operator=(const BrowserCanvas&) = delete;

    PlatformInput& Input();
    // Called at the start of each frame: follows a resized or rotated screen (canvas size, pixel
    // ratio, safe area) and keeps Screen current.
    void Update();

    // The page is hidden (another tab, the phone's home screen, the screen locked).
    bool IsPaused() const;
    // The pause state, when it changed since the last call (true: it went to the background).
    std::optional<bool> TakePauseChange();

    // The browser took the WebGL context away: nothing can be drawn until it is restored.
    bool IsContextLost() const;
    // True once after the browser gave the context back and a new one was made current: the
    // renderer built on the old one must be built again.
    bool TakeContextRestored();

    int PixelWidth() const;
    int PixelHeight() const;

private:
    struct Impl;
    explicit BrowserCanvas(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl;
};

} // namespace Engine
