#include "app/Application.h"

#include "app/AutoReady.h"
#include "app/Autopilot.h"
#include "app/AutopilotReport.h"
#include "app/Recorder.h"
#include "app/ScriptedInput.h"
#include "app/SignalTrace.h"
#include "core/SettingSystem/RemoteSettingsLoader.h"
#include "core/SettingSystem/SettingsManager.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/log/Log.h"
#include "engine/platform/Screen.h"
#include "engine/random/Random.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderSystem.h"
#include "engine/services/PublisherKit.h"
#include "engine/services/RemoteConfig.h"
#include "engine/storage/DataDirectory.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/tween/TweenScheduler.h"
#include "engine/ui/UISystem.h"
#include "engine/world/World.h"
#include "game/GameTypes.h"
#include "game/flow/SignalBus.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace Tovarin::Quellbrand::App {

namespace fs = std::filesystem;

namespace {
volatile std::sig_atomic_t quitRequested = 0;
} // namespace

void Application::RequestQuit() { quitRequested = 1; }
bool Application::QuitRequested() { return quitRequested != 0; }

std::optional<fs::path> AssetsBeside(const fs::path& executable) {
    const fs::path folder = executable.parent_path();
    // An installed copy keeps its data in ../share/quellbrand; an unpacked one may keep it in assets/.
    for (const fs::path& candidate : {folder.parent_path() / "share" / "quellbrand", folder / "assets"}) {
        std::error_code ec;
        if (fs::is_directory(candidate / "scenes", ec))
            return candidate.lexically_normal();
    }
    return std::nullopt;
}

fs::path DefaultAssetsRoot() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec)
        if (auto beside = AssetsBeside(exe))
            return *beside;
    return fs::path(QB_SOURCE_ASSET_DIR);
}

fs::path DataDirectory(const Options& options) {
    if (!options.DataDir.empty())
        return fs::path(options.DataDir);
    return Engine::DefaultDataDirectory("quellbrand");
}

Application::Application(Options options) : options(std::move(options)) {}

Application::~Application() {
    if (trace)
        trace->Stop();
    if (Core::SettingSystem::SettingsManager::SettingsLoader() == remoteSettings.get())
        Core::SettingSystem::SettingsManager::SetSettingsLoader(nullptr);
    tweens.reset();
    animation.reset();
    physics.reset();
    world.reset();
    audio.reset();
    ui.reset();
    renderer.reset();
    // Whatever the recording holds reaches its file.
    recordedInput.reset();
    recorder.reset();
    if (!replayRemoteSettings.empty()) {
        std::error_code ec;
        fs::remove_all(replayRemoteSettings.parent_path(), ec);
    }
}

bool Application::Initialize() {
    RegisterGameTypes();
    // A player's run differs from the last one; a headless run repeats unless told otherwise.
    const auto clockSeed = static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    seed = options.Seed.value_or(options.Headless ? 1u : clockSeed);
    Engine::Random::InitState(seed);

    fs::path assetsRoot = options.AssetsDir.empty() ? DefaultAssetsRoot() : fs::path(options.AssetsDir);
    assets = std::make_unique<Engine::AssetDatabase>(assetsRoot);
    if (!assets->HasSceneFile(StartupScene)) {
        std::fprintf(stderr, "quellbrand: the start-up scene %s is missing (looked in %s)\n",
                     assets->ScenePath(StartupScene).string().c_str(), (assetsRoot / "scenes").string().c_str());
        exitCode = 2;
        return false;
    }
    // Read now, so that a broken file ends the run here instead of leaving an empty world running.
    if (!assets->FindScene(StartupScene)) {
        std::fprintf(stderr, "quellbrand: the start-up scene %s cannot be used (see the error above)\n",
                     assets->ScenePath(StartupScene).string().c_str());
        exitCode = 2;
        return false;
    }

    if (!options.InputFile.empty()) {
        input = std::make_unique<ScriptedInput>();
        std::string error;
        if (!input->Load(options.InputFile, error)) {
            std::fprintf(stderr, "quellbrand: --input %s\n", error.c_str());
            exitCode = 2;
            return false;
        }
    }
    if (!PrepareReplay())
        return false;

    const fs::path dataDir = DataDirectory(options);
    store = OpenStore(dataDir);
    Engine::PublisherKit::Reset();
    Engine::PublisherKit::Configure(assets->Settings<Engine::HouseAdSettings>("HouseAd"));
    // A replayed game is not the player's: its events go only into a data folder given for it.
    const bool isReplayWithoutData = (IsReplayingRecording() || options.Autopilot) && options.DataDir.empty();
    Engine::PublisherKit::SetEventFile(isReplayWithoutData ? fs::path() : dataDir / "analytics.jsonl");
    UseRemoteSettings(dataDir);
    // Settings reads see the remote values from the first one on.
    remoteSettings = std::make_unique<Core::SettingSystem::RemoteSettingsLoader>();
    Core::SettingSystem::SettingsManager::SetSettingsLoader(remoteSettings.get());

    // Headless runs see the screen they would have had in the window: layout and camera aspect
    // come out the same either way.
    Engine::Screen::Reset();
    Engine::Screen::SetResolution(options.Width, options.Height);
    Engine::Screen::SetSafeAreaOverride(options.SafeArea);

    // A game started after another in the same process (tests) sees the shared values a fresh
    // process starts with: a value equal to the last game's would otherwise never be raised.
    Quellbrand::SignalBus::ResetValues();
    world = std::make_unique<Engine::World>();
    nullRenderer = std::make_unique<Engine::NullRenderBackend>();
    renderer = std::make_unique<Engine::RenderSystem>(nullRenderer.get());
    ui = std::make_unique<Engine::UI::UISystem>(renderer.get());
    world->AddSystem(ui.get());
    world->AddSystem(renderer.get());
    world->SetAssets(assets.get());
    world->SetStorage(store.get());
    // Joins the world's systems itself; reads the "Physics" settings asset.
    physics = std::make_unique<Engine::PhysicsWorld>(*world);
    // Joins the world's systems itself: animators are evaluated after Update, before LateUpdate.
    animation = std::make_unique<Engine::AnimationSystem>(*world);
    // Headless runs never touch a sound device; without one the desktop plays silently.
    audio = options.Headless ? Engine::AudioSystem::CreateHeadless() : Engine::AudioSystem::CreateWithDevice();
    world->AddSystem(audio.get());
    // Joins the world's systems itself: tweens advance in the animation turn.
    tweens = std::make_unique<Engine::TweenScheduler>(*world);
    if (!PrepareRecording())
        return false;
    if (options.AutoReady)
        autoReadyInput = std::make_unique<AutoReadyInput>();
    if (!PrepareAutopilot())
        return false;
    if (input || autoReadyInput || autopilotInput)
        SetInputSource(input.get());

    if (!options.TraceFile.empty()) {
        trace = std::make_unique<SignalTrace>(*world, options.TraceFile);
        if (!trace->IsOpen()) {
            std::fprintf(stderr, "quellbrand: --trace %s cannot be written\n", options.TraceFile.c_str());
            exitCode = 2;
            return false;
        }
    }

    if (options.AutoReady) {
        Engine::GameObject& helper = world->CreateGameObject("AutoReady");
        world->DontDestroyOnLoad(helper);
        helper.AddComponent<AutoReady>().Taps = autoReadyInput.get();
    }

    // The start-up scene is created at the start of the first frame.
    world->LoadScene(StartupScene);
    return true;
}

void Application::Step() { Step(NextDelta(options.Dt)); }

void Application::Step(float deltaTime) {
    BeforeFrame(deltaTime);
    world->Step(deltaTime);
}

void Application::Quit() {
    if (!world || world->HasQuit())
        return;
    EndRecording();
    EndAutopilot();
    // A run the game gave up on saves nothing: what it would save was made from the broken data
    // (an empty level list puts every saved level index back to 0).
    if (!world->IsQuitRequested() || world->RequestedExitCode() == 0)
        world->SendApplicationQuit();
    if (trace)
        trace->Stop();
}

bool Application::IsRunEnding() const { return QuitRequested() || (world && world->IsQuitRequested()); }

int Application::ExitCode() const {
    if (exitCode == 0 && world && world->IsQuitRequested())
        return world->RequestedExitCode();
    return exitCode;
}

int Application::RunHeadless() {
    for (int64_t frame = 0; !options.Frames || frame < *options.Frames; ++frame) {
        if (IsRunEnding() || IsReplayOver())
            break;
        Step();
    }
    Quit();
    return ExitCode();
}

} // namespace Tovarin::Quellbrand::App
