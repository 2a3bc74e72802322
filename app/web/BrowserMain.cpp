// quellbrand in the browser: the page's entry point. The game's data is bundled at /assets, the
// save lives at /save (kept in the browser's local storage); the page's canvas, WebGL2 and Web
// Audio stand in for the desktop's window and sound card. The browser drives the frames.
//
// The page's address may carry `seed` and `dt` (the desktop's --seed and --dt).
// For tests the page gets `window.quellbrand.state()`: the run as an object (Browser::State), with
// the next button's and the advert's close button's centres also in the page's CSS pixels
// (`nextButtonCss`, `advertCloseCss`) to tap them.
#include "app/Application.h"
#include "app/CommandLine.h"
#include "app/web/Browser.h"
#include "engine/log/Log.h"
#include "engine/storage/web/BrowserStorage.h"

#include <emscripten/emscripten.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

using namespace Tovarin::Quellbrand::App;

namespace {

constexpr const char* AssetsFolder = "/assets";
constexpr const char* SaveFolder = "/save";

Application* application = nullptr;
Browser* browser = nullptr;
std::string lastState;

EM_JS(void, QbConsole, (int level, const char* text), {
    var line = UTF8ToString(text);
    if (level >= 2) console.error(line);
    else if (level == 1) console.warn(line);
    else console.log(line);
});

EM_JS(void, QbInstallTestHooks, (), {
    window.quellbrand = {
        state: function() {
            var s = JSON.parse(UTF8ToString(_QbState()));
            var canvas = document.getElementById('canvas');
            var box = canvas.getBoundingClientRect();
            var scale = box.width / canvas.width;
            var css = function(p) { return [box.left + p[0] * scale, box.top + (canvas.height - p[1]) * scale]; };
            if (s.nextButton) s.nextButtonCss = css(s.nextButton);
            if (s.advertClose) s.advertCloseCss = css(s.advertClose);
            s.canvasCss = [box.left, box.top, box.width, box.height];
            return s;
        }
    };
});

// A number from the page address's query (`?seed=7&dt=0.0166667`), or NaN.
EM_JS(double, QbQueryNumber, (const char* name), {
    var value = new URLSearchParams(window.location.search).get(UTF8ToString(name));
    return value === null || value === '' ? NaN : Number(value);
});

EM_JS(void, QbShowFailure, (const char* text), {
    var message = UTF8ToString(text);
    var note = document.getElementById('status');
    if (note) { note.textContent = message; note.style.display = 'block'; }
});

void Tick(void*) {
    if (browser)
        browser->Frame(emscripten_get_now());
}

void Fail(const std::string& message) {
    Engine::Log::Error("quellbrand: " + message);
    QbShowFailure(message.c_str());
}

} // namespace

extern "C" EMSCRIPTEN_KEEPALIVE const char* QbState() {
    lastState = browser ? browser->State() : std::string("{\"state\":\"None\"}");
    return lastState.c_str();
}

int main() {
    Engine::Log::SetSink([](const Engine::LogEntry& entry) {
        const std::string line = "[" + std::string(Engine::ToString(entry.Level)) + "] " + entry.Message;
        QbConsole(static_cast<int>(entry.Level), line.c_str());
    });
    Engine::BrowserStorage::Restore(SaveFolder);

    Options options;
    options.AssetsDir = AssetsFolder;
    options.DataDir = SaveFolder;
    // The desktop's --seed and --dt, for tests: the same seed and the same frame delta at any pace.
    const double seed = QbQueryNumber("seed");
    if (std::isfinite(seed) && seed >= 0 && seed <= 4294967295.0)
        options.Seed = static_cast<uint32_t>(seed);
    const double dt = QbQueryNumber("dt");
    if (std::isfinite(dt) && dt >= 0.0001 && dt <= 1) {
        options.Dt = static_cast<float>(dt);
        options.HasDt = true;
    }
    // The application lives as long as the page: the browser keeps calling Tick after main returns.
    application = new Application(options);
    if (!application->Initialize()) {
        Fail("the game's data cannot be used (see the console)");
        return 1;
    }
    browser = new Browser(*application);
    std::string error;
    if (!browser->Open(error)) {
        Fail("the game cannot start in this browser: " + error);
        delete browser;
        browser = nullptr;
        return 1;
    }
    QbInstallTestHooks();
    emscripten_set_main_loop_arg(&Tick, nullptr, 0, 1);
    return 0;
}
