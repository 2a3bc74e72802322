// The application's side of recording and replay: what the run starts from (the seed, the save,
// the remote settings), what reaches it between frames (pauses, the screen) and each frame's delta,
// taken from a replayed recording and handed to the recorder.
#include "app/Application.h"

#include "app/AutoReady.h"
#include "app/Autopilot.h"
#include "app/AutopilotReport.h"
#include "app/Recorder.h"
#include "app/ScriptedInput.h"
#include "engine/log/Log.h"
#include "engine/platform/Screen.h"
#include "engine/random/Random.h"
#include "engine/services/RemoteConfig.h"
#include "engine/storage/JsonParse.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/world/World.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

namespace Tovarin::Quellbrand::App {

namespace fs = std::filesystem;

namespace {

// How much of a window's game stays in memory for a bug report when --record is not given: hours
// of play at the size frames take (about 10 MB an hour with the pointer moving).
constexpr size_t InMemoryRecordingBytes = 64u << 20;

// The JSON object a data file holds, or none when it is absent or not an object.
std::optional<nlohmann::json> ReadObject(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    nlohmann::json j;
    std::string error;
    if (!Engine::ParseJson(s.str(), j, error) || !j.is_object())
        return std::nullopt;
    return j;
}

} // namespace

bool Application::PrepareReplay() {
    if (!IsReplayingRecording())
        return true;
    const RecordingHeader& h = *input->Header();
    if (options.Seed && *options.Seed != h.Seed) {
        std::fprintf(
            stderr,
            "quellbrand: --seed %u differs from the seed %u of the recording %s: its replay would not "
            "follow the recorded game\n",
            *options.Seed, h.Seed, options.InputFile.c_str());
        exitCode = 2;
        return false;
    }
    if (options.AutoReady && !h.AutoReady) {
        std::fprintf(
            stderr,
            "quellbrand: --auto-ready was not given to the game of the recording %s: its replay would "
            "not follow the recorded game\n",
            options.InputFile.c_str());
        exitCode = 2;
        return false;
    }
    options.Seed = h.Seed;
    options.AutoReady = h.AutoReady;
    seed = h.Seed;
    Engine::Random::InitState(seed);
    return true;
}

std::unique_ptr<Engine::KeyValueStore> Application::OpenStore(const fs::path& dataDir) {
    // A replay starts from the recorded game's save and leaves the data folder's own alone.
    if (IsReplayingRecording()) {
        startSave = input->Header()->Save;
        auto replayStore = std::make_unique<Engine::KeyValueStore>(Engine::KeyValueStore::InMemory());
        for (const auto& [key, value] : startSave)
            replayStore->SetString(key, value);
        return replayStore;
    }
    // An autopilot's games are not the player's: without a data folder given for them they start
    // from no save and keep none.
    if (options.Autopilot && options.DataDir.empty())
        return std::make_unique<Engine::KeyValueStore>(Engine::KeyValueStore::InMemory());
    // What the store will hold: its string members (a broken file leaves it empty, as it does the
    // store, which moves such a file aside).
    if (auto saved = ReadObject(dataDir / "prefs.json"))
        for (auto it = saved->begin(); it != saved->end(); ++it)
            if (it->is_string())
                startSave[it.key()] = it->get<std::string>();
    return std::make_unique<Engine::KeyValueStore>(dataDir / "prefs.json");
}

void Application::UseRemoteSettings(const fs::path& dataDir) {
    if (options.Autopilot && options.DataDir.empty()) {
        Engine::RemoteConfig::SetSourceFile({});
        return;
    }
    if (!IsReplayingRecording()) {
        if (auto remote = ReadObject(dataDir / "remote_settings.json"))
            startRemoteSettings = remote->dump();
        Engine::RemoteConfig::SetSourceFile(dataDir / "remote_settings.json");
        return;
    }
    startRemoteSettings = input->Header()->RemoteSettings;
    if (!startRemoteSettings) {
        Engine::RemoteConfig::SetSourceFile({});
        return;
    }
    std::string pattern = (fs::temp_directory_path() / "quellbrand-replay-XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!::mkdtemp(name.data())) {
        Engine::Log::Warning("The remote settings of the recording " + options.InputFile +
                             " have no folder to go to; the replay goes on without them");
        Engine::RemoteConfig::SetSourceFile({});
        return;
    }
    replayRemoteSettings = fs::path(name.data()) / "remote_settings.json";
    std::ofstream out(replayRemoteSettings, std::ios::binary);
    out << *startRemoteSettings;
    out.close();
    if (!out)
        Engine::Log::Warning("The remote settings of the recording " + options.InputFile + " cannot be written to " +
                             replayRemoteSettings.string() + "; the replay goes on without them");
    Engine::RemoteConfig::SetSourceFile(replayRemoteSettings);
}

bool Application::PrepareRecording() {
    if (!options.RecordFile.empty()) {
        std::string error;
        recorder = Recorder::ToFile(options.RecordFile, error);
        if (!recorder) {
            std::fprintf(stderr, "quellbrand: --record %s cannot be written: %s\n",
                         options.RecordFile.c_str(), error.c_str());
            exitCode = 2;
            return false;
        }
    } else if (!options.Headless) {
        recorder = Recorder::InMemory(InMemoryRecordingBytes);
    }
    if (!recorder)
        return true;
    RecordingHeader h;
    h.Version = GameVersion();
    h.Seed = seed;
    h.AutoReady = options.AutoReady;
    h.Save = startSave;
    h.RemoteSettings = startRemoteSettings;
    recorder->Begin(h);
    return true;
}

bool Application::IsReplayingRecording() const { return input && input->Header(); }

bool Application::IsReplayOver() const {
    if (!input || !world)
        return false;
    const auto end = input->EndFrame();
    return end && world->GetClock().FrameCount + 1 >= *end;
}

float Application::NextDelta(float fallback) const {
    if (input && world)
        if (auto d = input->DeltaAt(world->GetClock().FrameCount + 1))
            return *d;
    return fallback;
}

void Application::SetInputSource(Engine::InputSource* source) {
    Engine::InputSource* real = source;
    // The autopilot's finger is recorded as a player's would be: its recording replays without it.
    if (autopilotInput) {
        autopilotInput->SetInner(source);
        real = autopilotInput.get();
    }
    if (recorder && real) {
        recordedInput = std::make_unique<RecordedInput>(*recorder, *real);
        real = recordedInput.get();
    }
    // Auto-ready's taps go on top of what is recorded: a recording keeps the player's input only.
    if (autoReadyInput) {
        autoReadyInput->SetInner(real);
        world->SetInputSource(autoReadyInput.get());
    } else {
        world->SetInputSource(real);
    }
}

void Application::Pause(bool paused) {
    const int64_t frame = world->GetClock().FrameCount + 1;
    if (recorder) {
        recorder->Screen(frame);
        recorder->Pause(frame, paused);
    }
    world->SendApplicationPause(paused);
}

void Application::ApplyControls(int64_t frame) {
    if (!input)
        return;
    for (auto [c, end] = input->ControlsAt(frame); c != end; ++c) {
        switch (c->What) {
        case ScriptedInput::Control::Kind::Screen:
            Engine::Screen::SetResolution(c->Width, c->Height);
            Engine::Screen::SetSafeAreaOverride(c->SafeArea);
            if (c->Dpi)
                Engine::Screen::SetDpi(*c->Dpi);
            break;
        case ScriptedInput::Control::Kind::Pause:
            Pause(c->IsPaused);
            break;
        case ScriptedInput::Control::Kind::Quit:
            break;
        }
    }
}

void Application::BeforeFrame(float deltaTime) {
    const int64_t frame = world->GetClock().FrameCount + 1;
    ApplyControls(frame);
    if (recorder)
        recorder->Frame(frame, deltaTime);
}

void Application::EndRecording() {
    if (!world)
        return;
    const int64_t frame = world->GetClock().FrameCount + 1;
    // The recorded game went to the background (or came back) after its last frame: so does its
    // replay, before it quits.
    if (IsReplayOver() && input->EndFrame() == frame)
        ApplyControls(frame);
    if (recorder)
        recorder->Quit(frame);
}

} // namespace Tovarin::Quellbrand::App
