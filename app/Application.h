// The program around the game: picks the data folders and back ends, builds the world, loads the
// start-up scene and runs frames until the player (or the frame budget, or a signal) ends the run.
#pragma once

#include "app/CommandLine.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace Engine {
class World;
class AssetDatabase;
class KeyValueStore;
class AnimationSystem;
class AudioSystem;
class InputSource;
class PhysicsWorld;
class RenderSystem;
class RenderBackend;
class TweenScheduler;
class InputSource;
namespace UI {
class UISystem;
} // namespace UI
} // namespace Engine

namespace Tovarin::Core::SettingSystem {
class RemoteSettingsLoader;
} // namespace Tovarin::Core::SettingSystem

namespace Tovarin::Quellbrand::App {

class AutoReadyInput;
class AutopilotInput;
class AutopilotReport;
class ScriptedInput;
class SignalTrace;
class Recorder;
class RecordedInput;

// The game's data beside an executable: `../share/quellbrand` from its folder (an installed copy,
// wherever it was moved), else an `assets` folder next to it; each counts only with a `scenes` folder.
std::optional<std::filesystem::path> AssetsBeside(const std::filesystem::path& executable);
// The folder the game's data is read from: the one beside the running executable when there is
// one, else the source tree's (a build tree's binary).
std::filesystem::path DefaultAssetsRoot();
// The save's folder: --data-dir, else the user's data folder.
std::filesystem::path DataDirectory(const Options& options);

// The start-up scene every run begins with.
inline constexpr const char* StartupScene = "Boot";

class Application {
public:
    explicit Application(Options options);
    ~Application();

    // Prepares everything up to the start-up scene's load request. False (with a message on
    // stderr) when the data cannot be used; the caller exits with ExitCode().
    bool Initialize();
    // Runs frames until the budget is spent or a quit is requested, then quits like a player.
    int RunHeadless();
    // One frame with the configured delta.
    void Step();
    // One frame with the given delta (the window's real time between frames).
    void Step(float deltaTime);
    // Application quit: the quit callbacks run once (the save is written), unless the game asked to
    // quit because it cannot go on.
    void Quit();

    Engine::World& World() { return *world; }
    const Options& GetOptions() const { return options; }
    // The world's render system: with the null back end (nothing drawn) until the window sets its own.
    Engine::RenderSystem& Renderer() { return *renderer; }
    // The program's own code (a flag, the window, a screenshot), else the one the game asked to
    // quit with, else 0.
    int ExitCode() const;
    // A signal or the game asked the run to end: the loop ends after the current frame.
    bool IsRunEnding() const;

    // Set from a signal handler: the loop ends after the current frame.
    static void RequestQuit();
    static bool QuitRequested();

    // Recording and replay (ApplicationRecording.cpp). What reaches the game from outside goes
    // through these, so that --record keeps it and a replayed recording stands in for it.
    //
    // The delta of the next frame: the one the input script gives it, else `fallback`.
    float NextDelta(float fallback) const;
    // The world's input (a window, a script), recorded on its way, with --auto-ready's taps added
    // on top; null lets go of it.
    void SetInputSource(Engine::InputSource* source);
    // Going to the background (true) or back (false): recorded, then sent to the world.
    void Pause(bool paused);
    // The input is a recording: its deltas, pauses and sizes stand in for the window's.
    bool IsReplayingRecording() const;
    // The input script has no frame left (its quit, or the end of a recording).
    bool IsReplayOver() const;
    // Null when nothing is recorded: a headless run without --record. The window always records,
    // into memory when not into a file, for a bug report.
    Recorder* GetRecorder() { return recorder.get(); }

private:
    bool PrepareReplay();
    std::unique_ptr<Engine::KeyValueStore> OpenStore(const std::filesystem::path& dataDir);
    void UseRemoteSettings(const std::filesystem::path& dataDir);
    bool PrepareRecording();
    void BeforeFrame(float deltaTime);
    void ApplyControls(int64_t frame);
    void EndRecording();
    // The autopilot and the start level (ApplicationAutopilot.cpp).
    bool PrepareAutopilot();
    void EndAutopilot();

    Options options;
    std::unique_ptr<Engine::AssetDatabase> assets;
    std::unique_ptr<Engine::KeyValueStore> store;
    std::unique_ptr<ScriptedInput> input;
    std::unique_ptr<AutoReadyInput> autoReadyInput;
    std::unique_ptr<AutopilotInput> autopilotInput;
    std::unique_ptr<AutopilotReport> autopilotReport;
    std::unique_ptr<Engine::RenderBackend> nullRenderer;
    std::unique_ptr<Engine::RenderSystem> renderer;
    // Builds the UI layer's batches just before the renderer's turn, when something draws.
    std::unique_ptr<Engine::UI::UISystem> ui;
    // Outlives the world: the world's sources are stopped before the mixer goes.
    std::unique_ptr<Engine::AudioSystem> audio;
    std::unique_ptr<Engine::World> world;
    // Goes before the world it steps.
    std::unique_ptr<Engine::PhysicsWorld> physics;
    // Goes before the world too: its tweens write into the world's objects.
    std::unique_ptr<Engine::TweenScheduler> tweens;
    // Goes before the world it animates.
    std::unique_ptr<Engine::AnimationSystem> animation;
    std::unique_ptr<SignalTrace> trace;
    // The settings manager's override source while this application runs.
    std::unique_ptr<Core::SettingSystem::RemoteSettingsLoader> remoteSettings;
    int exitCode = 0;

    // Recording and replay.
    uint32_t seed = 0;
    // What the run starts from, for the recording's first line.
    std::map<std::string, std::string> startSave;
    std::optional<std::string> startRemoteSettings;
    // A replay's remote settings, in a file of its own for as long as the run lasts.
    std::filesystem::path replayRemoteSettings;
    std::unique_ptr<Recorder> recorder;
    std::unique_ptr<RecordedInput> recordedInput;
};

} // namespace Tovarin::Quellbrand::App
