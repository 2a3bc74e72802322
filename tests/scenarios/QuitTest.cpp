// How a run ends from outside the game: signals, a closed output, a second copy of the game on the
// same data folder. Each must end (or go on) the way closing the game does, with the save written.
#include "ScenarioSupport.h"

#include <csignal>
#include <cstring>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

std::string Saved(const fs::path& dir) { return Scenario::ReadText(dir / "prefs.json"); }

// Levels won so far, from the analytics events.
int Won(const fs::path& dir) {
    const std::string events = Scenario::ReadText(dir / "analytics.jsonl");
    int won = 0;
    for (size_t at = events.find("\"completed\""); at != std::string::npos;
         at = events.find("\"completed\"", at + 1))
        ++won;
    return won;
}

} // namespace

TEST(Quit, ATerminationSignalQuitsLikeClosingTheGameAndSaves) {
    // A terminal that closes sends SIGHUP; a service manager SIGTERM; Ctrl+C SIGINT.
    for (int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(::strsignal(signal));
        auto dir = Scenario::FreshFolder("signal");
        // Without --frames the run goes on until it is told to stop.
        pid_t child = Scenario::Start(
            {"--headless", "--data-dir", dir.string(), "--trace", (dir / "trace.jsonl").string()},
            dir / "run.log");
        ASSERT_GT(child, 0);
        // The first state entered: the handlers are installed and the save loader has loaded.
        const bool isRunning =
            Scenario::WaitForText(dir / "trace.jsonl", "\"state\":\"LoadingState\"", child);
        ::kill(child, isRunning ? signal : SIGKILL);
        ASSERT_TRUE(isRunning) << Scenario::ReadText(dir / "run.log");
        EXPECT_EQ(Scenario::Finish(child), 0) << "the program must exit, not die of the signal";
        EXPECT_NE(Saved(dir).find("GameSave"), std::string::npos) << Scenario::ReadText(dir / "run.log");
    }
}

TEST(Quit, AClosedOutputNeverStopsTheGame) {
    // `quellbrand --trace /dev/stdout | head -1`: the reader takes one line and goes; every later
    // write meets a pipe without a reader. With the log into the same pipe (2>&1) or not.
    for (bool isLogInPipe : {false, true}) {
        SCOPED_TRACE(isLogInPipe ? "trace and log into the pipe" : "trace into the pipe");
        auto dir = Scenario::FreshFolder("closed-output");
        // A boss beaten every 150 frames: the game keeps writing for as long as it runs.
        std::string script;
        for (int frame = 100; frame < 100000; frame += 150)
            script += "{\"frame\":" + std::to_string(frame) + ",\"key\":\"W\"}\n";
        Scenario::WriteText(dir / "input.jsonl", script);
        int pipe[2];
        ASSERT_EQ(::pipe2(pipe, O_CLOEXEC), 0); // the program holds no read end of its own
        std::vector<std::string> args = {"--headless", "--auto-ready", "--data-dir",
                                         dir.string(), "--input",      (dir / "input.jsonl").string(),
                                         "--trace",    "/dev/stdout"};
        pid_t child = Scenario::Start(args, isLogInPipe ? fs::path("/dev/null") : dir / "run.log", pipe[1]);
        ASSERT_GT(child, 0);
        ::close(pipe[1]);
        std::string first;
        char c = 0;
        while (::read(pipe[0], &c, 1) == 1 && c != '\n')
            first += c;
        ::close(pipe[0]);
        EXPECT_NE(first.find("LoadingState"), std::string::npos) << first;

        // Two more levels won after the reader went: the trace wrote into the closed pipe meanwhile.
        const int wonBefore = Won(dir);
        const bool isGoingOn = Scenario::WaitFor([&] { return Won(dir) >= wonBefore + 2; }, child);
        ::kill(child, isGoingOn ? SIGTERM : SIGKILL);
        EXPECT_TRUE(isGoingOn) << "a closed output must not stop the game";
        EXPECT_EQ(Scenario::Finish(child), 0) << "a closed output must not kill the game";
        const nlohmann::json prefs = nlohmann::json::parse(Saved(dir), nullptr, false);
        ASSERT_TRUE(prefs.is_object()) << Saved(dir);
        const nlohmann::json save = nlohmann::json::parse(prefs.value("GameSave", ""), nullptr, false);
        EXPECT_GE(save.value("BossBeatedRecord", 0), wonBefore + 2) << Saved(dir);
        if (!isLogInPipe) {
            const std::string log = Scenario::ReadText(dir / "run.log");
            EXPECT_NE(log.find("The trace /dev/stdout cannot be written (Broken pipe); tracing stops"),
                      std::string::npos)
                << log;
        }
    }
}

TEST(Quit, ASecondCopyOnTheSameDataFolderWarnsAndLeavesTheFirstOnesSaveAlone) {
    auto dir = Scenario::FreshFolder("two-copies");
    const std::string save =
        "{\"GameSave\": \"{\\\"CurrentLevel\\\":1,\\\"CurrentViewLevel\\\":7,\\\"BossBeatedRecord\\\":4}\"}";
    Scenario::WriteText(dir / "prefs.json", save);
    pid_t first =
        Scenario::Start({"--headless", "--data-dir", dir.string(), "--trace", (dir / "first.jsonl").string()},
                        dir / "first.log");
    ASSERT_GT(first, 0);
    const bool isRunning = Scenario::WaitForText(dir / "first.jsonl", "\"state\":\"LoadingState\"", first);
    if (!isRunning)
        ::kill(first, SIGKILL);
    ASSERT_TRUE(isRunning) << Scenario::ReadText(dir / "first.log");

    // The second copy wins a level, which it would save as level 2 of the list, 8 in all.
    Scenario::WriteText(dir / "input.jsonl", "{\"frame\":100,\"key\":\"W\"}\n");
    const std::string second = "--headless --frames 300 --auto-ready --data-dir " + dir.string() +
                               " --input " + (dir / "input.jsonl").string() + " --trace " +
                               (dir / "second.jsonl").string();
    EXPECT_EQ(Scenario::Run(second, dir / "second.log"), 0) << Scenario::ReadText(dir / "second.log");
    const std::string secondLog = Scenario::ReadText(dir / "second.log");
    EXPECT_NE(secondLog.find("is in use by another running copy of the game"), std::string::npos)
        << secondLog;
    EXPECT_NE(Scenario::ReadText(dir / "second.jsonl").find("\"signal\":\"BossDead\""), std::string::npos)
        << "the second copy played";
    EXPECT_EQ(Saved(dir), save) << "the second copy wrote over the first one's save";

    ::kill(first, SIGTERM);
    EXPECT_EQ(Scenario::Finish(first), 0);
    EXPECT_NE(Saved(dir).find("\\\"CurrentViewLevel\\\":7"), std::string::npos) << Saved(dir);
    EXPECT_EQ(Scenario::ReadText(dir / "first.log").find("in use"), std::string::npos);
}
