#include "ScenarioSupport.h"

#include <gtest/gtest.h>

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
