/*
 * Plays the game several times with the same seed and input and compares the traces as whole
 * texts, so a single differing character fails. One test repeats a headless run one after the
 * other; the second starts its runs side by side as child processes and compares each window run
 * with its headless twin. Every run writes its own trace and has its own data folder, so no run
 * starts from another's save.
 */
#include "ScenarioSupport.h"

#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

TEST(Determinism, TheSameSeedAndInputGiveTheSameRunFrameForFrame) {
    auto dir = Scenario::FreshFolder("determinism");
    Scenario::WriteText(dir / "input.jsonl", "{\"frame\":80,\"key\":\"W\"}\n{\"frame\":300,\"key\":\"L\"}\n");
    std::string traces[2];
    for (int run = 0; run < 2; ++run) {
        // The win key at frame 80 moves the save on, so a shared folder would start the second run
        // at another level.
        auto data = dir / ("data" + std::to_string(run));
        auto trace = dir / ("trace" + std::to_string(run) + ".jsonl");
        std::string args = "--headless --frames 400 --seed 7 --auto-ready --data-dir " + data.string() +
                           " --input " + (dir / "input.jsonl").string() + " --trace " + trace.string();
        ASSERT_EQ(Scenario::Run(args, dir / "run.log"), 0) << Scenario::ReadText(dir / "run.log");
        traces[run] = Scenario::ReadText(trace);
    }
    // Two empty traces would compare equal too.
    EXPECT_FALSE(traces[0].empty());
    EXPECT_EQ(traces[0], traces[1]);
}

// Drawing changes nothing in the game: the same seed, frame delta and input give the same trace in
// a real (offscreen) window as headless, with the autopilot playing and with a script's taps.
TEST(Determinism, TheWindowAndHeadlessGiveTheSameTraceForTheSameSeedAndInput) {
    const std::filesystem::path dir = Scenario::FreshFolder("window-headless");
    char dt[32];
    // Nine significant digits carry a float through text and back unchanged, so each child steps
    // by exactly this value.
    std::snprintf(dt, sizeof dt, "%.9g", Tovarin::Quellbrand::App::Options{}.Dt);
    const std::string script = (std::filesystem::path(QB_SOURCE_ASSET_DIR) / ".." / "tests" / "scenarios" /
                                "DodgeAndFire.jsonl")
                                   .string();
    const std::pair<const char*, std::vector<std::string>> inputs[] = {
        {"autopilot", {"--autopilot", "--seed", "5"}},
        {"script", {"--auto-ready", "--input", script, "--seed", "1"}},
    };
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    struct Run {
        std::string Name;
        pid_t Child;
    };
    std::vector<Run> runs;
    for (const auto& [name, input] : inputs)
        for (const char* where : {"window", "headless"}) {
            const std::string run = std::string(name) + "-" + where;
            std::vector<std::string> args = input;
            for (std::string a : {std::string("--frames"), std::string("900"), std::string("--dt"), std::string(dt),
                                  std::string("--data-dir"), (dir / run).string(), std::string("--trace"),
                                  (dir / (run + ".trace")).string()})
                args.push_back(a);
            if (std::string(where) == "headless")
                args.push_back("--headless");
            runs.push_back({run, Scenario::Start(args, dir / (run + ".log"), ::open("/dev/null", O_WRONLY))});
        }
    std::vector<int> status;
    // All children are waited for before the first check, because a failed assertion or a skip
    // leaves the test at once and would abandon those still running.
    for (const Run& r : runs)
        status.push_back(Scenario::FinishWithin(r.Child, 600));
    for (size_t i = 0; i < runs.size(); ++i) {
        const std::string log = Scenario::ReadText(dir / (runs[i].Name + ".log"));
        if (status[i] == 2 && log.find("the window cannot open") != std::string::npos)
            GTEST_SKIP() << "no window with OpenGL here: " << log;
        ASSERT_EQ(status[i], 0) << runs[i].Name << ": " << log;
    }
    // Runs were pushed window first, then headless, for each input: 0 and 1 are the autopilot's
    // pair, 2 and 3 the script's.
    for (size_t i = 0; i < runs.size(); i += 2) {
        SCOPED_TRACE(runs[i].Name);
        const std::string window = Scenario::ReadText(dir / (runs[i].Name + ".trace"));
        const std::string headless = Scenario::ReadText(dir / (runs[i + 1].Name + ".trace"));
        // Without a fight the two traces could agree while covering little more than the start
        // screen.
        EXPECT_NE(window.find("LevelSceneStart"), std::string::npos) << "the fight began";
        EXPECT_EQ(window, headless);
    }
}
