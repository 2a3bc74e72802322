/*
 * Opens an SDL2 window with an OpenGL context and turns SDL's event queue into state that callers
 * poll. Open fills the private Impl step by step and hands out a Window only once a context
 * exists, so the other methods use its handles without checking them. PumpEvents and WaitEvents
 * pass what they take from the queue to Impl::Dispatch, which writes to Input, Background and the
 * request flags; callers read those through the Is and Take methods. Size changes go to the static
 * Screen instead. Mouse and touch positions become drawable pixels with the origin at the lower
 * left before they reach Input.
 */
#include "engine/platform/Window.h"

#include "engine/platform/BackgroundState.h"
#include "engine/platform/DriverAllocations.h"
#include "engine/platform/Screen.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <utility>

namespace Engine {

namespace {

// Scancodes name physical key positions, not the letters of the user's layout. The two range cases
// work by offset, so KeyCode must keep A to Z and Alpha1 to Alpha9 consecutive and in SDL's order:
// SDL_SCANCODE_D lies 3 after SDL_SCANCODE_A and gives KeyCode::A + 3. SDL puts 0 after 9, which
// is why it has its own case. A key not listed gives KeyCode::None.
KeyCode FromScancode(SDL_Scancode s) {
    if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (s - SDL_SCANCODE_A));
    if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + (s - SDL_SCANCODE_1));
    switch (s) {
    case SDL_SCANCODE_0:
        return KeyCode::Alpha0;
    case SDL_SCANCODE_SPACE:
        return KeyCode::Space;
    case SDL_SCANCODE_RETURN:
        return KeyCode::Return;
    case SDL_SCANCODE_ESCAPE:
        return KeyCode::Escape;
    case SDL_SCANCODE_BACKSPACE:
        return KeyCode::Backspace;
    case SDL_SCANCODE_TAB:
        return KeyCode::Tab;
    case SDL_SCANCODE_LEFT:
        return KeyCode::LeftArrow;
    case SDL_SCANCODE_RIGHT:
        return KeyCode::RightArrow;
    case SDL_SCANCODE_UP:
        return KeyCode::UpArrow;
    case SDL_SCANCODE_DOWN:
        return KeyCode::DownArrow;
    case SDL_SCANCODE_F11:
        return KeyCode::F11;
    case SDL_SCANCODE_F1:
        return KeyCode::F1;
    default:
        return KeyCode::None;
    }
}

// SDL reads these attributes when it creates the window and the context, so they must be set
// before both. The reset drops whatever an earlier attempt left behind. ES30 asks for version 3.0,
// Core33 for 3.3.
void SetContextAttributes(GLFlavor flavor) {
    SDL_GL_ResetAttributes();
    const bool es = flavor == GLFlavor::ES30;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
}

} // namespace

struct Window::Impl {
    SDL_Window* Handle = nullptr;
    SDL_GLContext Context = nullptr;
    GLFlavor Flavor = GLFlavor::Core33;
    bool Offscreen = false;
    bool VSync = false;
    // Nothing here sets this back to false: once asked for, the close request stands.
    bool CloseRequested = false;
    bool ReportRequested = false;
    BackgroundState Background;
    PlatformInput Input;

    // The context goes before the window it was made on, and both before the video subsystem. The
    // last call pairs with SDL_InitSubSystem in Open, so an Impl may exist only after that call
    // succeeded. Open's failure paths clean up through this destructor too, hence the null checks.
    ~Impl() {
        if (Context)
            SDL_GL_DeleteContext(Context);
        if (Handle)
            SDL_DestroyWindow(Handle);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }

    void UpdateScreen() {
        int w = 0, h = 0, pw = 0, ph = 0;
        SDL_GetWindowSize(Handle, &w, &h);
        SDL_GL_GetDrawableSize(Handle, &pw, &ph);
        Screen::SetResolution(pw, ph);
        float dpi = 0;
        // Where the display gives no usable DPI, the pixel density stands in: a 540 point wide
        // window with a 1080 pixel drawable gives twice Screen::DefaultDpi. A window of zero width
        // counts as density 1, which avoids dividing by zero.
        int display = SDL_GetWindowDisplayIndex(Handle);
        if (display < 0 || SDL_GetDisplayDPI(display, &dpi, nullptr, nullptr) != 0 || dpi <= 0)
            dpi = Screen::DefaultDpi * (w > 0 ? static_cast<float>(pw) / static_cast<float>(w) : 1.0f);
        Screen::SetDpi(dpi);
    }

    // Window points to drawable pixels, flipped so that the origin is at the lower left.
    Vector2 FromWindow(float x, float y) const {
        int w = 0, h = 0, pw = 0, ph = 0;
        SDL_GetWindowSize(Handle, &w, &h);
        SDL_GL_GetDrawableSize(Handle, &pw, &ph);
        // With a 540x960 window and a 1080x1920 drawable both scales are 2, so the point (100,
        // 200) becomes (200, 1920 - 400) = (200, 1520).
        const float sx = w > 0 ? static_cast<float>(pw) / static_cast<float>(w) : 1.0f;
        const float sy = h > 0 ? static_cast<float>(ph) / static_cast<float>(h) : 1.0f;
        return {x * sx, static_cast<float>(ph) - y * sy};
    }
    // SDL gives finger positions as fractions of the window from 0 to 1, so the window's size
    // isn't needed: (0.25, 0.25) on a 1080x1920 drawable becomes (270, 1440).
    Vector2 FromTouch(float x, float y) const {
        int pw = 0, ph = 0;
        SDL_GL_GetDrawableSize(Handle, &pw, &ph);
        return {x * static_cast<float>(pw), (1.0f - y) * static_cast<float>(ph)};
    }

    void ToggleFullScreen() {
        // SDL_WINDOW_FULLSCREEN_DESKTOP contains the SDL_WINDOW_FULLSCREEN bit, so this test
        // recognises both kinds of full screen.
        const bool on = (SDL_GetWindowFlags(Handle) & SDL_WINDOW_FULLSCREEN) != 0;
        SDL_SetWindowFullscreen(Handle, on ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        // Brings Screen up to date at once instead of waiting for the size event to be pumped.
        UpdateScreen();
    }

    void Dispatch(const SDL_Event& e) {
        switch (e.type) {
        case SDL_QUIT:
            CloseRequested = true;
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            case SDL_WINDOWEVENT_CLOSE:
                CloseRequested = true;
                break;
            // The release of a key or button held now may go to another window, so input is let go
            // here rather than left waiting for it. Minimising does the same.
            case SDL_WINDOWEVENT_FOCUS_LOST:
                Background.SetFocused(false);
                Input.ReleaseAll();
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                Background.SetFocused(true);
                break;
            case SDL_WINDOWEVENT_MINIMIZED:
                Background.SetMinimized(true);
                Input.ReleaseAll();
                break;
            // A minimised window can come back straight to its maximised state, so either event
            // ends the minimised state.
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_MAXIMIZED:
                Background.SetMinimized(false);
                break;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                UpdateScreen();
                break;
            default:
                break;
            }
            break;
        case SDL_KEYDOWN:
            // A held key makes SDL send further key-down events. Only the first counts, so holding
            // F11 switches full screen once.
            if (e.key.repeat)
                break;
            // Leaves before Input.KeyDown, so this press shows only through TakeReportRequest.
            if (e.key.keysym.scancode == SDL_SCANCODE_F9) {
                ReportRequested = true;
                break;
            }
            if (e.key.keysym.scancode == SDL_SCANCODE_F11)
                ToggleFullScreen();
            Input.KeyDown(FromScancode(e.key.keysym.scancode));
            break;
        case SDL_KEYUP:
            Input.KeyUp(FromScancode(e.key.keysym.scancode));
            break;
        // Touches come as finger events; the mouse events SDL makes from them are left out, so a
        // tap is not seen twice.
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                Input.PointerDown(PlatformInput::MousePointer,
                                  FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                Input.PointerUp(PlatformInput::MousePointer,
                                FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID)
                Input.PointerMove(PlatformInput::MousePointer,
                                  FromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            break;
        case SDL_FINGERDOWN:
            // The mirror image of the mouse check above: finger events that SDL makes from the
            // mouse are dropped, or one click would press two pointers.
            if (e.tfinger.touchId != SDL_MOUSE_TOUCHID)
                Input.PointerDown(static_cast<int64_t>(e.tfinger.fingerId),
                                  FromTouch(e.tfinger.x, e.tfinger.y));
            break;
        case SDL_FINGERMOTION:
            if (e.tfinger.touchId != SDL_MOUSE_TOUCHID)
                Input.PointerMove(static_cast<int64_t>(e.tfinger.fingerId),
                                  FromTouch(e.tfinger.x, e.tfinger.y));
            break;
        case SDL_FINGERUP:
            if (e.tfinger.touchId != SDL_MOUSE_TOUCHID)
                Input.PointerUp(static_cast<int64_t>(e.tfinger.fingerId),
                                FromTouch(e.tfinger.x, e.tfinger.y));
            break;
        default:
            break;
        }
    }
};

Window::Window(std::unique_ptr<Impl> impl) : impl(std::move(impl)) {}
// Defaulted here and not in the header because unique_ptr needs the complete Impl to delete it.
Window::~Window() = default;

std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string& error) {
    // Declared before impl and therefore destroyed after it: on a failed return, Impl's destructor
    // still runs within this object's lifetime.
    DriverAllocations driverAllocations;
    // The program handles SIGINT and SIGTERM itself (a quit that writes the save).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("no display: ") + SDL_GetError();
        return nullptr;
    }
    // Created only after the subsystem has started, since its destructor shuts it down again. From
    // here on every return releases what has been made so far.
    auto impl = std::make_unique<Impl>();
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    const bool offscreen =
        driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
    // An offscreen driver is accepted only when the environment names exactly the one SDL started.
    // With SDL_VIDEODRIVER unset and "offscreen" chosen, Open fails; with "dummy" asked for and
    // started, it goes on.
    if (offscreen && !(asked && std::strcmp(asked, driver) == 0)) {
        error = std::string("no display (SDL could only start its '") + driver +
                "' video driver; set SDL_VIDEODRIVER=offscreen to render without a display)";
        return nullptr;
    }
    impl->Offscreen = offscreen;

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.FullScreen)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    std::string reasons;
    // Desktop OpenGL 3.3 core first; OpenGL ES 3.0 where that is all the driver offers.
    for (GLFlavor flavor : {GLFlavor::Core33, GLFlavor::ES30}) {
        if (options.OnlyFlavor && flavor != *options.OnlyFlavor)
            continue;
        SetContextAttributes(flavor);
        // The window is made anew for each flavor because the GL attributes take effect when it is
        // created. Failures collect in reasons, so the final error tells why each attempt failed.
        impl->Handle = SDL_CreateWindow(options.Title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        options.Width, options.Height, flags);
        if (!impl->Handle) {
            reasons += std::string(reasons.empty() ? "" : "; ") + SDL_GetError();
            continue;
        }
        impl->Context = SDL_GL_CreateContext(impl->Handle);
        if (impl->Context) {
            impl->Flavor = flavor;
            break;
        }
        reasons += std::string(reasons.empty() ? "" : "; ") +
                   (flavor == GLFlavor::Core33 ? "OpenGL 3.3 core: " : "OpenGL ES 3.0: ") + SDL_GetError();
        SDL_DestroyWindow(impl->Handle);
        // Cleared so that Impl's destructor doesn't destroy the same window a second time when no
        // further attempt replaces it.
        impl->Handle = nullptr;
    }
    if (!impl->Context) {
        error = "no usable OpenGL context (" + reasons + ")";
        return nullptr;
    }
    SDL_GL_MakeCurrent(impl->Handle, impl->Context);
    // The swap interval belongs to the current context, hence the order. VSync records what the
    // driver accepted and not what was asked for; when it is false, the interval is set to 0
    // explicitly.
    impl->VSync = options.VSync && !impl->Offscreen && SDL_GL_SetSwapInterval(1) == 0;
    if (!impl->VSync)
        SDL_GL_SetSwapInterval(0);
    impl->UpdateScreen();
    return std::unique_ptr<Window>(new Window(std::move(impl)));
}

PlatformInput& Window::Input() { return impl->Input; }

void Window::PumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e))
        impl->Dispatch(e);
}

// SDL_WaitEventTimeout takes the event off the queue, so it must be dispatched here; PumpEvents
// then handles whatever else has arrived. On a timeout e holds no event and is not used.
void Window::WaitEvents(int milliseconds) {
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, milliseconds))
        impl->Dispatch(e);
    PumpEvents();
}

bool Window::IsCloseRequested() const { return impl->CloseRequested; }
bool Window::IsPaused() const { return impl->Background.IsInBackground(); }

std::optional<bool> Window::TakePauseChange() { return impl->Background.TakeChange(); }

// Reading clears the flag, so several presses between two calls count as one request.
bool Window::TakeReportRequest() { return std::exchange(impl->ReportRequested, false); }

void Window::SetTitle(const std::string& title) { SDL_SetWindowTitle(impl->Handle, title.c_str()); }

// ToggleFullScreen only flips the state, so it may run only when the wanted state differs from the
// present one.
void Window::SetFullScreen(bool fullScreen) {
    if (fullScreen != IsFullScreen())
        impl->ToggleFullScreen();
}

bool Window::IsFullScreen() const { return (SDL_GetWindowFlags(impl->Handle) & SDL_WINDOW_FULLSCREEN) != 0; }

int Window::PixelWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(impl->Handle, &w, &h);
    return w;
}

int Window::PixelHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(impl->Handle, &w, &h);
    return h;
}

bool Window::IsOffscreen() const { return impl->Offscreen; }
GLFlavor Window::Flavor() const { return impl->Flavor; }

int Window::RefreshRate() const {
    SDL_DisplayMode mode;
    // SDL reports an unknown refresh rate as 0, so success alone isn't enough to use the value.
    if (SDL_GetWindowDisplayMode(impl->Handle, &mode) == 0 && mode.refresh_rate > 0)
        return mode.refresh_rate;
    return 60;
}

bool Window::HasVSync() const { return impl->VSync; }

void Window::Present() { SDL_GL_SwapWindow(impl->Handle); }

} // namespace Engine
