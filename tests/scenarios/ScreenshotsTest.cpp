// The three screens, the house advert's card and the cheat menu drawn for real (Mesa's software
// renderer through SDL's offscreen driver) at 9:16, 9:21 and 3:4 with a notched phone's insets,
// kept as PNG files beside the test build ("screens/<screen>-<aspect>.png" under the tests' scratch
// folder) for people to look at. Each shot is also checked where the layout says: the next
// button's colour at its centre, the boss bar's red in the fight, the advert's poster and the
// cheat menu's card in the middle of the screen.
#include "ScenarioSupport.h"

#include "app/Application.h"
#include "app/CommandLine.h"
#include "engine/platform/Screen.h"
#include "engine/render/Image.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/world/World.h"
#include "game/ui/UICounters.h"
#include "game/ui/UIGameFrames.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <future>
#include <string>
#include <vector>

using namespace Tovarin::Quellbrand;

namespace {

struct Aspect {
    std::string Name;
    int W, H;
    Engine::Rect Safe;
};

std::vector<Aspect> Aspects() {
    std::vector<Aspect> list;
    for (auto [name, w, h] : {std::tuple{"9x16", 540, 960}, {"9x21", 540, 1260}, {"3x4", 720, 960}}) {
        const float top = static_cast<float>(h / 20), bottom = static_cast<float>(h * 3 / 100);
        list.push_back({name, w, h, {0, bottom, static_cast<float>(w), h - top - bottom}});
    }
    return list;
}

std::filesystem::path ShotFolder() {
    const char* tmp = std::getenv("QB_TEST_TMP");
    std::filesystem::path dir = std::filesystem::path(tmp ? tmp : "/tmp") / "screens";
    std::filesystem::create_directories(dir);
    return dir;
}

std::string Arguments(const Aspect& a) {
    char safe[96];
    std::snprintf(safe, sizeof safe, "%g,%g,%g,%g", a.Safe.x, a.Safe.y, a.Safe.width, a.Safe.height);
    return "--size " + std::to_string(a.W) + "x" + std::to_string(a.H) + " --safe-area " + safe;
}

int Shoot(const std::string& arguments, const std::filesystem::path& dataDir, const std::filesystem::path& log) {
    const std::string dt = arguments.find("--dt") == std::string::npos ? " --dt 0.0166667" : "";
    const std::string command = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " + std::string(QB_BINARY) + " " +
                                arguments + " --seed 1" + dt + " --data-dir " + dataDir.string() + " >" +
                                log.string() + " 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Where the layout puts a rectangle at this aspect, from a headless run of the same start.
Engine::Rect LaidOut(const Aspect& a, bool inFight, const char* what) {
    App::Options o;
    o.Headless = true;
    o.Seed = 1;
    o.AutoReady = inFight;
    o.DataDir = Scenario::FreshFolder("layout").string();
    o.Width = a.W;
    o.Height = a.H;
    o.SafeArea = a.Safe;
    App::Application app(o);
    EXPECT_TRUE(app.Initialize());
    for (int i = 0; i < (inFight ? 100 : 30); ++i)
        app.Step();
    Engine::World& world = app.World();
    Engine::UI::EventSystem::LayoutAll(world);
    if (!inFight) {
        auto* frame = world.FindObjectOfType<UI::UILevelStartFrame>();
        auto* next = frame ? frame->GetGameObject().GetComponentInChildren<UI::UINextButton>() : nullptr;
        return next && next->Button() ? next->Button()->Rect()->ScreenRect() : Engine::Rect{};
    }
    Engine::GameObject* fill = world.Find(what);
    auto* rt = fill ? fill->GetComponent<Engine::UI::RectTransform>() : nullptr;
    EXPECT_NE(rt, nullptr) << what;
    Engine::Rect r = rt ? rt->ScreenRect() : Engine::Rect{};
    Engine::Screen::Reset();
    return r;
}

bool Near(Engine::Rgba8 p, int r, int g, int b, int tolerance = 40) {
    return std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance && std::abs(p.b - b) <= tolerance;
}

TEST(Screenshots, EachScreenAtThreeAspectsWithANotch) {
    const std::filesystem::path out = ShotFolder();
    const std::filesystem::path work = Scenario::FreshFolder("shots");
    // The finish screen: the W key wins the fight at frame 100; the finish shows a second of game
    // time later, which the boss's death in slow motion stretches to about 100 frames.
    Scenario::WriteText(work / "win.jsonl", "{\"frame\":100,\"key\":\"W\"}\n");
    // The fight: a finger pressed low on the screen and dragged to the right, the joystick under it.
    Scenario::WriteText(work / "drag.jsonl", "{\"frame\":90,\"pointer\":\"down\",\"x\":180,\"y\":200}\n"
                                             "{\"frame\":94,\"pointer\":\"move\",\"x\":230,\"y\":210}\n");
    // The advert: the first finish after the kit's 60 s cooldown asks for one (frames of 0.1 s get
    // there quickly; the W key wins the fight then running). The shot is taken half a second into
    // the card's 3 s countdown, before --auto-ready taps its close button: a headless run of the
    // same game finds the frame of the request.
    Scenario::WriteText(work / "advert.jsonl", "{\"frame\":600,\"key\":\"W\"}\n");
    const std::string advertGame = "--auto-ready --dt 0.1 --input " + (work / "advert.jsonl").string();
    Scenario::WriteText(work / "cheats.jsonl", "{\"frame\":30,\"key\":\"F1\"}\n");
    struct Shot {
        std::string Screen, Arguments;
    };
    std::vector<Shot> shots = {
        {"level-start", "--screenshot {file} --at-frame 30"},
        {"in-level", "--auto-ready --input " + (work / "drag.jsonl").string() + " --screenshot {file} --at-frame 100"},
        {"level-finish", "--auto-ready --input " + (work / "win.jsonl").string() + " --screenshot {file} --at-frame 230"},
    };
    shots.push_back({"advert", advertGame + " --screenshot {file} --at-frame {advert}"});
    shots.push_back({"cheat-menu", "--input " + (work / "cheats.jsonl").string() + " --screenshot {file} --at-frame 40"});
    for (const Aspect& a : Aspects()) {
        const std::filesystem::path traced = work / ("advert-trace-" + a.Name);
        std::filesystem::create_directories(traced);
        ASSERT_EQ(Shoot(Arguments(a) + " --headless --frames 1200 --trace " + (traced / "trace.jsonl").string() + " " +
                            advertGame,
                        traced, traced / "log.txt"),
                  0);
        int64_t advertFrame = -1;
        for (const nlohmann::json& event : Scenario::ReadLines(traced / "trace.jsonl")) {
            if (event.value("signal", "") == "FinishInterAdsRequest" && event.value("time", 0.0) > 60) {
                advertFrame = event.value("frame", int64_t{-1});
                break;
            }
        }
        ASSERT_GT(advertFrame, 0) << "no finish after the advert's cooldown";
        std::vector<std::future<int>> runs;
        std::vector<std::filesystem::path> files;
        for (const Shot& s : shots) {
            const std::filesystem::path file = out / (s.Screen + "-" + a.Name + ".png");
            std::filesystem::remove(file);
            std::string args = s.Arguments;
            args.replace(args.find("{file}"), 6, file.string());
            if (const size_t at = args.find("{advert}"); at != std::string::npos)
                args.replace(at, 8, std::to_string(advertFrame + 5));
            const std::filesystem::path data = work / (s.Screen + "-" + a.Name);
            std::filesystem::create_directories(data);
            files.push_back(file);
            runs.push_back(std::async(std::launch::async, Shoot, Arguments(a) + " " + args, data, data / "log.txt"));
        }
        for (size_t i = 0; i < runs.size(); ++i) {
            SCOPED_TRACE(files[i].filename().string());
            EXPECT_EQ(runs[i].get(), 0) << Scenario::ReadText(work / (shots[i].Screen + "-" + a.Name) / "log.txt");
            Engine::Image image;
            std::string error;
            ASSERT_TRUE(Engine::ReadPng(files[i], image, error)) << error;
            EXPECT_EQ(image.Width, a.W);
            EXPECT_EQ(image.Height, a.H);
        }

        Engine::Image start, fight, finish, advert, cheats;
        std::string error;
        ASSERT_TRUE(Engine::ReadPng(files[0], start, error));
        ASSERT_TRUE(Engine::ReadPng(files[1], fight, error));
        ASSERT_TRUE(Engine::ReadPng(files[2], finish, error));
        ASSERT_TRUE(Engine::ReadPng(files[3], advert, error));
        ASSERT_TRUE(Engine::ReadPng(files[4], cheats, error));
        // The poster's violet left of its emblem, the cheat card's slate left of its controls (the
        // canvas is at half scale at all three aspects: 180 and 200 pixels are 360 and 400 units).
        EXPECT_TRUE(Near(advert.At(a.W / 2 - 180, a.H / 2), 0x2A, 0x1F, 0x4A, 12)) << a.Name;
        EXPECT_TRUE(Near(cheats.At(a.W / 2 - 200, a.H / 2), 0x1C, 0x23, 0x33, 12)) << a.Name;
        // The play button's amber at its centre (off its label), on the start screen only.
        const Engine::Rect play = LaidOut(a, false, nullptr);
        const int px = static_cast<int>(play.xMin() + play.width * 0.1f), py = static_cast<int>(play.center().y);
        EXPECT_TRUE(Near(start.At(px, py), 0xFF, 0xB2, 0x29)) << a.Name;
        // The boss bar's fill, full and red, in the fight.
        const Engine::Rect bar = LaidOut(a, true, "UI/LevelFrame/Safe/TopBar/BossHealth/Track/Fill");
        EXPECT_TRUE(Near(fight.At(static_cast<int>(bar.center().x), static_cast<int>(bar.center().y)), 0xFF, 0x4D, 0x5E))
            << a.Name;
        // The finish screen's own next button where the start screen had its.
        EXPECT_TRUE(Near(finish.At(px, py), 0xFF, 0xB2, 0x29)) << a.Name;
        Engine::Screen::Reset();
    }
}

} // namespace
