// A fight played with the pointer alone, as a player's finger would, against the first level's
// boss with its attacks: DodgeAndFire.jsonl stands the stickman still and fires (a press, a drag
// just past the joystick's threshold, a release, once a second) between the boss's attacks, runs
// it to and fro through the bomb volleys and the void zones, and runs it ahead of the laser's sweep
// before standing again. The script follows the fight of the default headless seed frame by frame;
// retuning the boss or its attacks calls for a new one: the pointer lines of a recording of the
// autopilot's fight (`--headless --autopilot --levels 1 --seed 1 --record FILE`). No key is
// pressed: the boss falls to the stickman's bullets.
#include "ScenarioSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using nlohmann::json;

namespace {

const std::filesystem::path Script = std::filesystem::path(QB_SOURCE_ASSET_DIR) / ".." / "tests" / "scenarios" /
                                     "DodgeAndFire.jsonl";

TEST(StickmanFight, PointerLinesAloneWinTheFirstFight) {
    ASSERT_EQ(Scenario::ReadText(Script).find("\"key\""), std::string::npos) << "pointer lines only";
    auto dir = Scenario::FreshFolder("stickman-fight");
    std::string args = "--headless --frames 2400 --auto-ready --data-dir " + dir.string() + " --input " +
                       Script.string() + " --trace " + (dir / "trace.jsonl").string();
    ASSERT_EQ(Scenario::Run(args, dir / "run.log"), 0) << Scenario::ReadText(dir / "run.log");
    auto trace = Scenario::ReadLines(dir / "trace.jsonl");

    int bossHealthMax = 0;
    for (auto& line : trace)
        if (line.value("signal", "") == "BossHealthMax")
            bossHealthMax = std::max(bossHealthMax, line["value"].get<int>());
    if (bossHealthMax == 0)
        GTEST_SKIP() << "the first level's boss has no weak parts to shoot";

    // From the first fight's start to its finish.
    size_t begin = 0;
    while (begin < trace.size() && trace[begin].value("signal", "") != "LevelSceneStart")
        ++begin;
    ASSERT_LT(begin, trace.size()) << "the fight never began";
    std::vector<int> ammo, health;
    std::set<std::string> phases;
    std::vector<std::string> ending;
    for (size_t i = begin; i < trace.size(); ++i) {
        const json& line = trace[i];
        const std::string signal = line.value("signal", "");
        if (line.contains("phase"))
            phases.insert(line["phase"].get<std::string>());
        if (signal == "PlayerAmmoCount")
            ammo.push_back(line["value"].get<int>());
        else if (signal == "BossHealthCurrent")
            health.push_back(line["value"].get<int>());
        else if (signal == "BossDead" || signal == "PlayerDead" || signal == "LevelSceneFinish")
            ending.push_back(signal);
        if (signal == "LevelSceneFinish")
            break;
    }

    int falls = 0;
    for (size_t i = 1; i < ammo.size(); ++i)
        falls += ammo[i] == ammo[i - 1] - 1;
    EXPECT_GE(falls, 20) << "a shot at a time while firing: " << testing::PrintToString(ammo);
    ASSERT_FALSE(health.empty());
    for (size_t i = 1; i < health.size(); ++i)
        EXPECT_LT(health[i], health[i - 1]) << "the boss's health only falls";
    EXPECT_EQ(health.back(), 0);
    EXPECT_EQ(ending, (std::vector<std::string>{"BossDead", "LevelSceneFinish"})) << "the boss died first";
    EXPECT_EQ(phases, (std::set<std::string>{"BossBombardirPhase", "BossLaserPhase", "BossVoidZonePhase"}))
        << "the stickman lived through every kind of attack";
    auto analytics = Scenario::ReadLines(dir / "analytics.jsonl");
    ASSERT_GE(analytics.size(), 2u);
    EXPECT_EQ(analytics[1]["result"], "completed") << "the fight counts as won";
}

} // namespace
