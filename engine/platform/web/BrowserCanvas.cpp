/*
 * Runs the page's canvas as the game's drawing surface and input source. Open lays out the canvas,
 * makes a WebGL2 context and registers browser callbacks that carry a pointer to the private Impl.
 * Those callbacks feed Input and Background directly, while a resize only marks the layout as due
 * and Update carries it out. The Layout kept from the last LayOut turns pointer positions into
 * canvas pixels and gives the pixel size. Loss and return of the context travel through two flags
 * that the owner polls, so it should call Update before it decides whether to draw.
 */
#include "engine/platform/web/BrowserCanvas.h"

#include "engine/log/Log.h"
#include "engine/platform/BackgroundState.h"
#include "engine/platform/CanvasLayout.h"
#include "engine/platform/Screen.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <utility>

namespace {

// The viewport's size in CSS pixels into out[0..1].
EM_JS(void, QbViewport, (double* out), {
    HEAPF64[(out >> 3) + 0] = window.innerWidth;
    HEAPF64[(out >> 3) + 1] = window.innerHeight;
});

// Places the canvas in the viewport (CSS pixels).
EM_JS(void, QbPlaceCanvas, (double left, double top, double width, double height), {
    var style = document.getElementById('canvas').style;
    style.position = 'absolute';
    style.left = left + 'px';
    style.top = top + 'px';
    style.width = width + 'px';
    style.height = height + 'px';
});

// The screen's safe-area insets in CSS pixels (top, right, bottom, left), as the page's CSS sees
// them through env(safe-area-inset-*): a hidden probe element padded by them.
EM_JS(void, QbSafeAreaInsets, (double* out), {
    var probe = document.getElementById('qb-safe-area-probe');
    if (!probe) {
        // Made on the first call and found by its id afterwards, so repeated layouts don't add
        // more elements to the page.
        probe = document.createElement('div');
        probe.id = 'qb-safe-area-probe';
        // Script can't read env() directly, but the computed padding of an element gives it in
        // pixels. The probe is hidden with visibility and not display:none, so it still takes part
        // in layout; zero size, fixed position and no pointer events keep it out of the page's
        // way.
        probe.style.cssText = 'position:fixed;left:0;top:0;width:0;height:0;visibility:hidden;' +
            'pointer-events:none;padding-top:env(safe-area-inset-top,0px);' +
            'padding-right:env(safe-area-inset-right,0px);padding-bottom:env(safe-area-inset-bottom,0px);' +
            'padding-left:env(safe-area-inset-left,0px)';
        document.body.appendChild(probe);
    }
    var style = window.getComputedStyle(probe);
    HEAPF64[(out >> 3) + 0] = parseFloat(style.paddingTop) || 0;
    HEAPF64[(out >> 3) + 1] = parseFloat(style.paddingRight) || 0;
    HEAPF64[(out >> 3) + 2] = parseFloat(style.paddingBottom) || 0;
    HEAPF64[(out >> 3) + 3] = parseFloat(style.paddingLeft) || 0;
});

EM_JS(int, QbHasCanvas, (), { return document.getElementById('canvas') ? 1 : 0; });

} // namespace

namespace Engine {

// The callbacks hold this object's raw address, so it must stay in one place on the heap for as
// long as they are registered.
struct BrowserCanvas::Impl {
    // Zero means there is no context.
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE Context = 0;
    BackgroundState Background;
    PlatformInput Input;
    bool LayoutDue = true;
    bool ContextLost = false;
    bool ContextRestored = false;
    CanvasLayout Layout;

    // A null callback removes the registration. The targets must match those in Open, and a
    // callback added there needs its line here, or the browser would call into freed memory.
    ~Impl() {
        emscripten_set_touchstart_callback(Selector, nullptr, true, nullptr);
        emscripten_set_touchmove_callback(Selector, nullptr, true, nullptr);
        emscripten_set_touchend_callback(Selector, nullptr, true, nullptr);
        emscripten_set_touchcancel_callback(Selector, nullptr, true, nullptr);
        emscripten_set_mousedown_callback(Selector, nullptr, true, nullptr);
        emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, true, nullptr);
        emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, true, nullptr);
        emscripten_set_visibilitychange_callback(nullptr, true, nullptr);
        emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, nullptr);
        emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, nullptr);
        emscripten_set_webglcontextlost_callback(Selector, nullptr, true, nullptr);
        emscripten_set_webglcontextrestored_callback(Selector, nullptr, true, nullptr);
        if (Context)
            emscripten_webgl_destroy_context(Context);
    }

    // Used for the first context and again after a loss, so both get the same attributes. Success
    // also makes the new context current.
    bool CreateContext() {
        EmscriptenWebGLContextAttributes attributes;
        emscripten_webgl_init_context_attributes(&attributes);
        attributes.majorVersion = 2;
        attributes.minorVersion = 0;
        // Without an alpha channel the canvas is opaque, so alpha values left by drawing don't let
        // the page show through.
        attributes.alpha = EM_FALSE;
        attributes.depth = EM_TRUE;
        attributes.stencil = EM_FALSE;
        // Phones draw at three pixels per point already; multisampling would only cost.
        attributes.antialias = EM_FALSE;
        attributes.premultipliedAlpha = EM_FALSE;
        Context = emscripten_webgl_create_context(Selector, &attributes);
        // Failure is stored as 0 because the other code tests the handle with a plain if, which a
        // negative value would pass.
        if (Context <= 0) {
            Context = 0;
            return false;
        }
        emscripten_webgl_make_context_current(Context);
        return true;
    }

    // Measures the page, computes the layout, applies it to the canvas and then tells Screen, so
    // all three agree when it returns.
    void LayOut() {
        double viewport[2] = {1, 1};
        double insets[4] = {0, 0, 0, 0};
        QbViewport(viewport);
        QbSafeAreaInsets(insets);
        const double ratio = emscripten_get_device_pixel_ratio();
        Layout = LayOutCanvas(viewport[0], viewport[1], ratio, {insets[0], insets[1], insets[2], insets[3]});
        QbPlaceCanvas(Layout.Left, Layout.Top, Layout.Width, Layout.Height);
        // QbPlaceCanvas sets the size shown on the page in CSS pixels; this sets the number of
        // pixels drawn. Changing it clears the canvas, so it belongs before a frame's drawing.
        emscripten_set_canvas_element_size(Selector, Layout.PixelWidth, Layout.PixelHeight);
        Screen::SetResolution(Layout.PixelWidth, Layout.PixelHeight);
        // CSS pixels are the baseline: a ratio of 3 gives three times Screen::DefaultDpi. A ratio
        // that isn't positive counts as 1.
        Screen::SetDpi(static_cast<float>(Screen::DefaultDpi * (ratio > 0 ? ratio : 1.0)));
        Screen::SetSafeAreaOverride(Layout.SafeArea);
        LayoutDue = false;
    }

    static EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* data) {
        auto* self = static_cast<Impl*>(data);
        for (int i = 0; i < e->numTouches; ++i) {
            const EmscriptenTouchPoint& t = e->touches[i];
            // The event also lists fingers that didn't change. When the second of two fingers
            // lifts, both are present but only the second is marked, and without this test the
            // first would be released too.
            if (!t.isChanged)
                continue;
            const Vector2 at = self->Layout.ToPixels(static_cast<double>(t.clientX), static_cast<double>(t.clientY));
            const int64_t id = t.identifier;
            switch (type) {
            case EMSCRIPTEN_EVENT_TOUCHSTART:
                self->Input.PointerDown(id, at);
                break;
            case EMSCRIPTEN_EVENT_TOUCHMOVE:
                self->Input.PointerMove(id, at);
                break;
            // Both touchend and touchcancel arrive here, so a touch the browser cancels is
            // released like any other.
            default:
                self->Input.PointerUp(id, at);
                break;
            }
        }
        // Taken: no scrolling or zooming, and no mouse events made up from the touch.
        return EM_TRUE;
    }

    static EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* data) {
        auto* self = static_cast<Impl*>(data);
        // Only the left button counts, but a move isn't caused by a button, so its button field
        // says nothing and is not tested.
        if (e->button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE)
            return EM_FALSE;
        // Move and up come from the whole document, so a drag that leaves the canvas still ends.
        const Vector2 at = self->Layout.ToPixels(static_cast<double>(e->clientX), static_cast<double>(e->clientY));
        switch (type) {
        case EMSCRIPTEN_EVENT_MOUSEDOWN:
            self->Input.PointerDown(PlatformInput::MousePointer, at);
            return EM_TRUE;
        case EMSCRIPTEN_EVENT_MOUSEMOVE:
            self->Input.PointerMove(PlatformInput::MousePointer, at);
            // Moves and releases come from the whole document, so they are not marked as taken and
            // the rest of the page can still react to them.
            return EM_FALSE;
        default:
            self->Input.PointerUp(PlatformInput::MousePointer, at);
            return EM_FALSE;
        }
    }

    // A hidden page is treated as a minimised window, which is the state IsPaused and
    // TakePauseChange report from.
    static EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* data) {
        auto* self = static_cast<Impl*>(data);
        self->Background.SetMinimized(e->hidden != 0);
        if (e->hidden)
            self->Input.ReleaseAll();
        return EM_FALSE;
    }

    // Lets go of input but leaves Background alone: a page that is visible without focus isn't
    // paused by this.
    static EM_BOOL OnBlur(int, const EmscriptenFocusEvent*, void* data) {
        // A finger or button held while the page loses focus never sends its release here.
        static_cast<Impl*>(data)->Input.ReleaseAll();
        return EM_FALSE;
    }

    // Only sets the flag, so several resize events between two updates cost a single LayOut.
    static EM_BOOL OnResize(int, const EmscriptenUiEvent*, void* data) {
        static_cast<Impl*>(data)->LayoutDue = true;
        return EM_FALSE;
    }

    static EM_BOOL OnContextLost(int, const void*, void* data) {
        auto* self = static_cast<Impl*>(data);
        self->ContextLost = true;
        Log::Warning("[Browser] The WebGL context was lost; drawing stops until the browser restores it");
        // Taken: without it the browser never gives the context back.
        return EM_TRUE;
    }

    static EM_BOOL OnContextRestored(int, const void*, void* data) {
        auto* self = static_cast<Impl*>(data);
        if (self->Context)
            emscripten_webgl_destroy_context(self->Context);
        self->Context = 0;
        // On failure ContextLost stays true and Context stays 0, so the owner goes on seeing a
        // lost context. The flags change only once the new context is current.
        if (!self->CreateContext()) {
            Log::Error("[Browser] The WebGL context came back but no WebGL2 context can be made on the canvas");
            return EM_TRUE;
        }
        self->ContextLost = false;
        self->ContextRestored = true;
        Log::Info("[Browser] The WebGL context is restored");
        return EM_TRUE;
    }
};

BrowserCanvas::BrowserCanvas(std::unique_ptr<Impl> impl) : impl(std::move(impl)) {}
BrowserCanvas::~BrowserCanvas() = default;

std::unique_ptr<BrowserCanvas> BrowserCanvas::Open(std::string& error) {
    if (!QbHasCanvas()) {
        error = "the page has no element with the id 'canvas'";
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    // Laid out first so that the canvas already has its pixel size when the context is created on
    // it.
    impl->LayOut();
    if (!impl->CreateContext()) {
        error = "the browser gives no WebGL2 context";
        return nullptr;
    }
    // Moving the unique_ptr at the end passes on ownership but not the object, so this pointer
    // stays valid in the callbacks. They are registered only after the last failing return.
    Impl* self = impl.get();
    emscripten_set_touchstart_callback(Selector, self, true, &Impl::OnTouch);
    emscripten_set_touchmove_callback(Selector, self, true, &Impl::OnTouch);
    emscripten_set_touchend_callback(Selector, self, true, &Impl::OnTouch);
    emscripten_set_touchcancel_callback(Selector, self, true, &Impl::OnTouch);
    emscripten_set_mousedown_callback(Selector, self, true, &Impl::OnMouse);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, self, true, &Impl::OnMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, self, true, &Impl::OnMouse);
    emscripten_set_visibilitychange_callback(self, true, &Impl::OnVisibility);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, true, &Impl::OnBlur);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, true, &Impl::OnResize);
    emscripten_set_webglcontextlost_callback(Selector, self, true, &Impl::OnContextLost);
    emscripten_set_webglcontextrestored_callback(Selector, self, true, &Impl::OnContextRestored);
    // The visibility callback reports changes only, so a page opened in a background tab has to be
    // asked for its state once here.
    EmscriptenVisibilityChangeEvent visibility;
    if (emscripten_get_visibility_status(&visibility) == EMSCRIPTEN_RESULT_SUCCESS)
        self->Background.SetMinimized(visibility.hidden != 0);
    return std::unique_ptr<BrowserCanvas>(new BrowserCanvas(std::move(impl)));
}

PlatformInput& BrowserCanvas::Input() { return impl->Input; }

// Sets only the loss; clearing it is left to OnContextRestored, which also makes the new context.
void BrowserCanvas::Update() {
    // The loss shows here before its event arrives: no frame is drawn on a context already gone.
    if (impl->Context && !impl->ContextLost && emscripten_is_webgl_context_lost(impl->Context))
        impl->ContextLost = true;
    if (impl->LayoutDue)
        impl->LayOut();
}

bool BrowserCanvas::IsPaused() const { return impl->Background.IsInBackground(); }
std::optional<bool> BrowserCanvas::TakePauseChange() { return impl->Background.TakeChange(); }
bool BrowserCanvas::IsContextLost() const { return impl->ContextLost; }
// Reading clears the flag, so the owner must rebuild its renderer when this returns true; the next
// call won't repeat it.
bool BrowserCanvas::TakeContextRestored() { return std::exchange(impl->ContextRestored, false); }
// The size comes from the last LayOut and not from the browser, so a resize shows here only after
// the next Update.
int BrowserCanvas::PixelWidth() const { return impl->Layout.PixelWidth; }
int BrowserCanvas::PixelHeight() const { return impl->Layout.PixelHeight; }

} // namespace Engine
