#include "ScenarioSupport.h"

#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <thread>

TEST(Determinism, TheSameSeedAndInputGiveTheSameRunFrameForFrame) {
    auto dir = Scenario::FreshFolder("determinism");
    Scenario::WriteText(dir / "input.jsonl", "{\"frame\":80,\"key\":\"W\"}\n{\"frame\":300,\"key\":\"L\"}\n");
    std::string traces[2];
    for (int run = 0; run < 2; ++run) {
        auto data = dir / ("data" + std::to_string(run));
        auto trace = dir / ("trace" + std::to_string(run) + ".jsonl");
        std::string args = "--headless --frames 400 --seed 7 --auto-ready --data-dir " + data.string() +
                           " --input " + (dir / "input.jsonl").string() + " --trace " + trace.string();
        ASSERT_EQ(Scenario::Run(args, dir / "run.log"), 0) << Scenario::ReadText(dir / "run.log");
        traces[run] = Scenario::ReadText(trace);
    }
    EXPECT_FALSE(traces[0].empty());
    EXPECT_EQ(traces[0], traces[1]);
}

TEST(Quit, ATerminationSignalQuitsLikeClosingTheGameAndSaves) {
    auto dir = Scenario::FreshFolder("sigterm");
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::string dataDir = dir.string();
        std::string log = (dir / "run.log").string();
        FILE* out = std::freopen(log.c_str(), "w", stderr);
        (void)out;
        execl(QB_BINARY, QB_BINARY, "--headless", "--data-dir", dataDir.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // Without --frames the run goes on until it is told to stop.
    for (int i = 0; i < 100 && !std::filesystem::exists(dir / "run.log"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    kill(child, SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "the program must exit, not die of the signal";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_NE(Scenario::ReadText(dir / "prefs.json").find("GameSave"), std::string::npos)
        << Scenario::ReadText(dir / "run.log");
}
