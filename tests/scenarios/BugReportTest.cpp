// F9 in the window: the game so far and its log go into a folder of their own, and the recording
// there replays headless as the game that was played.
#include "ScenarioSupport.h"

#include "app/Application.h"
#include "app/BugReport.h"
#include "app/Desktop.h"
#include "engine/log/Log.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using namespace Tovarin::Quellbrand;
namespace fs = std::filesystem;

TEST(BugReport, TheWindowsReportReplaysHeadlessAsThePlayedGame) {
    const fs::path dir = Scenario::FreshFolder("bug-report");
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    App::Options options;
    options.DataDir = (dir / "data").string();
    options.AutoReady = true;
    options.Seed = 21;
    options.TraceFile = (dir / "window.trace").string();
    std::optional<fs::path> folder;
    {
        App::LogKeeper log;
        App::Application app(options);
        ASSERT_TRUE(app.Initialize());
        App::Desktop desktop(app, &log);
        std::string error;
        ASSERT_TRUE(desktop.Open(error)) << error;
        // Uneven frames, as a busy machine gives them.
        for (int frame = 0; frame < 150; ++frame)
            ASSERT_TRUE(desktop.Frame(frame % 7 == 0 ? 0.05f : 0.0161f + 0.0001f * static_cast<float>(frame % 5)));
        Engine::Log::Warning("something looked wrong here");
        folder = desktop.SaveBugReport();
        ASSERT_TRUE(folder.has_value());
        EXPECT_EQ(folder->parent_path(), dir / "data" / "bug-reports");
        const std::string logText = Scenario::ReadText(*folder / "log.txt");
        EXPECT_NE(logText.find("[warning] something looked wrong here"), std::string::npos) << logText;
        EXPECT_NE(logText.find("[info] [Desktop] "), std::string::npos) << "the log from the start of the run";
        app.Quit();
    }
    ASSERT_EQ(Scenario::Run("--headless --data-dir " + (dir / "replay").string() + " --input " +
                                (*folder / "recording.jsonl").string() + " --trace " + (dir / "replay.trace").string(),
                            dir / "replay.log"),
              0)
        << Scenario::ReadText(dir / "replay.log");
    // The report was made after frame 149; the window's game went on to its quit, the replay stops
    // at the report.
    auto before = [](const fs::path& file) {
        std::vector<nlohmann::json> lines;
        for (auto& line : Scenario::ReadLines(file))
            if (line["frame"].get<int64_t>() < 150)
                lines.push_back(line);
        return lines;
    };
    const auto played = before(dir / "window.trace");
    EXPECT_GT(played.size(), 10u);
    EXPECT_EQ(before(dir / "replay.trace"), played);
}

} // namespace
