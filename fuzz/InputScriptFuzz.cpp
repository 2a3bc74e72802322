// Input scripts and recordings (--input FILE): parsed as the game reads the file, then replayed
// frame by frame over the frames the script names, as the headless loop does: the input source
// polled, each frame's delta and its pauses and screen changes taken, and for a recording the
// save and remote settings it starts from handed to the store and the remote configuration.
#include "fuzz/FuzzSupport.h"

#include "app/ScriptedInput.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/services/RemoteConfig.h"
#include "engine/storage/KeyValueStore.h"

#include <cstdio>
#include <cstdlib>
#include <set>

using Tovarin::Quellbrand::App::ScriptedInput;

namespace {
constexpr const char* File = "input.jsonl";
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Fuzz::QuietLog(File);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ScriptedInput input;
    std::string error;
    if (!input.Parse(Fuzz::Text(data, size), File, error)) {
        if (error.find(File) == std::string::npos) {
            std::fprintf(stderr, "fuzz: the error does not name the file: %s\n", error.c_str());
            std::abort();
        }
        return 0;
    }
    if (const auto& header = input.Header()) {
        Engine::KeyValueStore store = Engine::KeyValueStore::InMemory();
        for (const auto& [key, value] : header->Save)
            store.SetString(key, value);
        if (header->RemoteSettings) {
            const auto remote = Fuzz::ScratchFolder() / "remote_settings.json";
            Fuzz::WriteFile(remote, *header->RemoteSettings);
            Engine::RemoteConfig::SetSourceFile(remote);
            Engine::RemoteConfig::Reset();
            Fuzz::ScratchClear();
        }
    }

    std::set<int64_t> frames;
    for (const ScriptedInput::Event& e : input.Events())
        frames.insert(e.Frame);
    const auto end = input.EndFrame();
    for (int64_t f = 0; f < 4; ++f)
        frames.insert(f);
    if (end)
        frames.insert(*end);
    Engine::InputState state;
    for (int64_t frame : frames) {
        if (end && frame > *end)
            break;
        for (auto [c, last] = input.ControlsAt(frame); c != last; ++c)
            if (c->What == ScriptedInput::Control::Kind::Screen) {
                Engine::Screen::SetResolution(c->Width, c->Height);
                Engine::Screen::SetSafeAreaOverride(c->SafeArea);
                if (c->Dpi)
                    Engine::Screen::SetDpi(*c->Dpi);
            }
        (void)input.DeltaAt(frame);
        state.BeginFrame();
        input.Poll(frame, state);
    }
    Engine::Screen::Reset();
    return 0;
}
