/*
 * Saves bug reports from a recorder kept in memory and a log keeper, then reads the folders back
 * to see what a report holds. The saved recording is judged by parsing it with ScriptedInput, so
 * it has to be replayable and not merely present. The two report tests each start from a directory
 * emptied beforehand, because a report left by an earlier run could hide a failure. The last test
 * watches the log keeper alone: it drops old entries to stay within its bound while the sink that
 * was there before it goes on receiving them.
 */
#include "app/BugReport.h"

#include "app/Recorder.h"
#include "app/ScriptedInput.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

using namespace Tovarin::Quellbrand::App;
namespace fs = std::filesystem;

// The process id keeps test programs running side by side out of each other's folders, and the
// name does the same for tests within one program. Ids get used again, hence the removal first.
fs::path FreshDataDir(const std::string& name) {
    const char* root = std::getenv("QB_TEST_TMP");
    fs::path dir = fs::path(root ? root : fs::temp_directory_path().string()) /
                   ("bug-report-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(BugReport, AFolderOfItsOwnHoldsTheRecordingSoFarAndTheLog) {
    const fs::path data = FreshDataDir("saved");
    LogKeeper log;
    Engine::Log::Warning("the boss went through the floor");
    auto recorder = Recorder::InMemory(1 << 20);
    RecordingHeader h;
    h.Version = GameVersion();
    h.Seed = 5;
    recorder->Begin(h);
    // No quit is recorded, so the replay's end comes from the deltas: the last one is for frame
    // 89, which gives an end of 90.
    for (int64_t frame = 0; frame < 90; ++frame)
        recorder->Frame(frame, 0.017f);

    std::string error;
    auto first = SaveBugReport(data, *recorder, &log, error);
    ASSERT_TRUE(first.has_value()) << error;
    EXPECT_EQ(first->parent_path(), data / "bug-reports");
    EXPECT_NE(ReadText(*first / "log.txt").find("[warning] the boss went through the floor\n"), std::string::npos);
    ScriptedInput replay;
    ASSERT_TRUE(replay.Parse(ReadText(*first / "recording.jsonl"), "recording.jsonl", error)) << error;
    EXPECT_EQ(replay.Header()->Seed, 5u);
    EXPECT_EQ(replay.EndFrame(), 90);

    // A second report a moment later never overwrites the first.
    for (int64_t frame = 90; frame < 120; ++frame)
        recorder->Frame(frame, 0.017f);
    auto second = SaveBugReport(data, *recorder, &log, error);
    ASSERT_TRUE(second.has_value()) << error;
    EXPECT_NE(*first, *second);
    ScriptedInput longer;
    ASSERT_TRUE(longer.Parse(ReadText(*second / "recording.jsonl"), "recording.jsonl", error)) << error;
    EXPECT_EQ(longer.EndFrame(), 120);
    // The first folder is read again after the second save: still 90 frames against 120, so its
    // recording has to be the shorter one.
    EXPECT_EQ(ReadText(*first / "recording.jsonl").size() < ReadText(*second / "recording.jsonl").size(), true);
}

TEST(BugReport, AFolderThatCannotBeMadeIsSaidWithItsPath) {
    const fs::path data = FreshDataDir("blocked");
    // A plain file under the folder's name stops the folder from being made even for root, whom
    // missing permissions would not hold back.
    std::ofstream(data / "bug-reports") << "a file where the folder should be";
    auto recorder = Recorder::InMemory(1 << 20);
    std::string error;
    EXPECT_FALSE(SaveBugReport(data, *recorder, nullptr, error).has_value());
    EXPECT_NE(error.find((data / "bug-reports").string()), std::string::npos) << error;
}

TEST(LogKeeper, KeepsTheLatestEntriesWithinItsBoundAndPassesThemOn) {
    Engine::LogCapture outer;
    {
        LogKeeper log(64);
        // "[info] entry 9" with its newline is 15 characters, so ten entries make 150 and at most
        // four whole ones (60) fit in the 64 allowed.
        for (int i = 0; i < 10; ++i)
            Engine::Log::Info("entry " + std::to_string(i));
        const std::string text = log.Text();
        EXPECT_LE(text.size(), 64u);
        EXPECT_NE(text.find("[info] entry 9\n"), std::string::npos) << text;
        EXPECT_EQ(text.find("entry 0"), std::string::npos) << text;
    }
    EXPECT_EQ(outer.Count(Engine::LogLevel::Info, "entry"), 10) << "the sink before it still sees every entry";
    Engine::Log::Info("after");
    EXPECT_TRUE(outer.Contains(Engine::LogLevel::Info, "after")) << "the sink before it is back";
}

} // namespace
