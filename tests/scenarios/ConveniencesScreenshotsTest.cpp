// The pause overlay and the settings screen drawn for real (Mesa's software renderer through SDL's
// offscreen driver) at 9:16 with a notched phone's insets, kept as PNG files beside the test build
// ("screens/pause-9x16.png", "screens/settings-9x16.png" under the tests' scratch folder) for
// people to look at. Each shot is checked where the layout puts its parts: the overlay's amber
// title over the darkened fight, the settings screen's amber done button and full volume bars.
#include "ScenarioSupport.h"

#include "app/Application.h"
#include "app/CommandLine.h"
#include "engine/platform/Screen.h"
#include "engine/render/Image.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/world/World.h"
#include "game/ui/UIGameFrames.h"
#include "game/ui/UIPauseFrame.h"
#include "game/ui/UISettingsFrame.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <future>
#include <string>

using namespace Tovarin::Quellbrand;

namespace {

constexpr int W = 540, H = 960;
// A notch of 5% at the top and a home bar of 3% at the bottom, in whole pixels.
const Engine::Rect Safe{0, H * 3 / 100, W, H - H / 20 - H * 3 / 100};

std::filesystem::path ShotFolder() {
    const char* tmp = std::getenv("QB_TEST_TMP");
    std::filesystem::path dir = std::filesystem::path(tmp ? tmp : "/tmp") / "screens";
    std::filesystem::create_directories(dir);
    return dir;
}

std::string ScreenArguments() {
    char safe[96];
    std::snprintf(safe, sizeof safe, "%g,%g,%g,%g", Safe.x, Safe.y, Safe.width, Safe.height);
    return "--size " + std::to_string(W) + "x" + std::to_string(H) + " --safe-area " + safe;
}

int Shoot(const std::string& arguments, const std::filesystem::path& dataDir) {
    const std::string command = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " + std::string(QB_BINARY) + " " +
                                ScreenArguments() + " " + arguments + " --seed 1 --dt 0.0166667 --data-dir " +
                                dataDir.string() + " >" + (dataDir / "log.txt").string() + " 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Where the layout puts the parts to look at, from a headless run of the same screen.
struct Layout {
    Engine::Rect Settings, PauseTitle, Done, Music;
};

Layout LaidOut() {
    App::Options o;
    o.Headless = true;
    o.Seed = 1;
    o.DataDir = Scenario::FreshFolder("conveniences-layout").string();
    o.Width = W;
    o.Height = H;
    o.SafeArea = Safe;
    App::Application app(o);
    EXPECT_TRUE(app.Initialize());
    for (int i = 0; i < 20; ++i)
        app.Step();
    Engine::World& world = app.World();
    Engine::UI::EventSystem::LayoutAll(world);
    auto rect = [](Engine::Component* c) {
        auto* rt = c ? c->GetComponent<Engine::UI::RectTransform>() : nullptr;
        EXPECT_NE(rt, nullptr);
        return rt ? rt->ScreenRect() : Engine::Rect{};
    };
    Layout l;
    auto* start = world.FindObjectOfType<UI::UILevelStartFrame>();
    auto* opener = start ? start->GetGameObject().GetComponentInChildren<UI::UISettingsButton>() : nullptr;
    l.Settings = rect(opener);
    auto* pause = world.FindObjectOfType<UI::UIPauseFrame>();
    Engine::GameObject* title = world.Find("UI/PauseFrame/Safe/Title");
    l.PauseTitle = pause && title ? rect(&title->GetTransform()) : Engine::Rect{};
    auto* settings = world.FindObjectOfType<UI::UISettingsFrame>();
    l.Done = settings ? rect(settings->CloseButton.Get()) : Engine::Rect{};
    l.Music = settings ? rect(settings->MusicSlider.Get()) : Engine::Rect{};
    Engine::Screen::Reset();
    return l;
}

bool Near(Engine::Rgba8 p, int r, int g, int b, int tolerance = 40) {
    return std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance && std::abs(p.b - b) <= tolerance;
}

TEST(ConveniencesScreenshots, ThePauseOverlayAndTheSettingsScreenAtNineBySixteen) {
    const Layout layout = LaidOut();
    ASSERT_GT(layout.Settings.width, 0);
    const std::filesystem::path out = ShotFolder();
    const std::filesystem::path work = Scenario::FreshFolder("conveniences-shots");
    // The fight, then the window loses its focus and gets it back: the overlay is up.
    Scenario::WriteText(work / "pause.jsonl", "{\"frame\":100,\"pause\":true}\n{\"frame\":101,\"pause\":false}\n");
    // A tap on the level start screen's settings button.
    const Engine::Vector2 at = layout.Settings.center();
    Scenario::WriteText(work / "settings.jsonl",
                        "{\"frame\":20,\"pointer\":\"down\",\"x\":" + std::to_string(at.x) + ",\"y\":" +
                            std::to_string(at.y) + "}\n{\"frame\":21,\"pointer\":\"up\",\"x\":" +
                            std::to_string(at.x) + ",\"y\":" + std::to_string(at.y) + "}\n");
    const std::filesystem::path pauseShot = out / "pause-9x16.png", settingsShot = out / "settings-9x16.png";
    std::filesystem::remove(pauseShot);
    std::filesystem::remove(settingsShot);
    std::filesystem::create_directories(work / "pause");
    std::filesystem::create_directories(work / "settings");
    auto pause = std::async(std::launch::async, Shoot,
                            "--auto-ready --input " + (work / "pause.jsonl").string() + " --screenshot " +
                                pauseShot.string() + " --at-frame 130",
                            work / "pause");
    auto settings = std::async(std::launch::async, Shoot,
                               "--input " + (work / "settings.jsonl").string() + " --screenshot " +
                                   settingsShot.string() + " --at-frame 40",
                               work / "settings");
    ASSERT_EQ(pause.get(), 0) << Scenario::ReadText(work / "pause" / "log.txt");
    ASSERT_EQ(settings.get(), 0) << Scenario::ReadText(work / "settings" / "log.txt");

    Engine::Image image;
    std::string error;
    ASSERT_TRUE(Engine::ReadPng(pauseShot, image, error)) << error;
    EXPECT_EQ(image.Width, W);
    EXPECT_EQ(image.Height, H);
    int amber = 0;
    for (int x = static_cast<int>(layout.PauseTitle.xMin()); x < static_cast<int>(layout.PauseTitle.xMax()); ++x)
        amber += Near(image.At(x, static_cast<int>(layout.PauseTitle.center().y)), 0xFF, 0xB2, 0x29);
    EXPECT_GT(amber, 20) << "the amber PAUSED across the overlay";

    ASSERT_TRUE(Engine::ReadPng(settingsShot, image, error)) << error;
    const Engine::Rect done = layout.Done;
    EXPECT_TRUE(Near(image.At(static_cast<int>(done.xMin() + done.width * 0.1f), static_cast<int>(done.center().y)),
                     0xFF, 0xB2, 0x29))
        << "the done button's amber";
    const Engine::Rect music = layout.Music;
    EXPECT_TRUE(Near(image.At(static_cast<int>(music.xMin() + music.width * 0.5f), static_cast<int>(music.center().y)),
                     0xFF, 0xB2, 0x29))
        << "the music bar full at the start";
}

} // namespace
