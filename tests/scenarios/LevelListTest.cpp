// Every arena of the level list, played headless from a save that starts there: its boss fights,
// the win key ends the fight in its favour, and the autopilot wins it with the arena's own seed in
// a fight of the length the levels are tuned to.
#include "ScenarioSupport.h"

#include <gtest/gtest.h>

#include <sstream>

using nlohmann::json;

namespace {

struct Arena {
    int Index;
    const char* Scene;
    const char* Settings;   // the boss's settings asset, for its pause between phases
    const char* FirstPhase; // in list order the scheduler starts with the second phase; "" in random order
    int WinningSeed;        // one with which the autopilot wins the level
};

void PrintTo(const Arena& a, std::ostream* out) { *out << a.Scene; }

const Arena Arenas[] = {
    {0, "Level1", "Boss1", "BossBombardirPhase", 1}, {1, "Level2", "Boss2", "", 2},
    {2, "Level3", "Boss3", "BossBombardirPhase", 1}, {3, "Level4", "Boss4", "", 4},
    {4, "Level5", "Boss5", "", 5},
};

std::filesystem::path StartingAt(const Arena& a, const std::string& name) {
    auto dir = Scenario::FreshFolder(name);
    Scenario::WriteText(dir / "prefs.json", "{\"GameSave\": \"{\\\"CurrentLevel\\\":" + std::to_string(a.Index) +
                                                ",\\\"CurrentViewLevel\\\":0,\\\"BossBeatedRecord\\\":0}\"}");
    return dir;
}

std::vector<json> Play(const std::filesystem::path& dir, int frames, const std::string& script) {
    std::string args = "--headless --frames " + std::to_string(frames) + " --auto-ready --seed 1 --data-dir " +
                       dir.string() + " --trace " + (dir / "trace.jsonl").string();
    if (!script.empty()) {
        Scenario::WriteText(dir / "input.jsonl", script);
        args += " --input " + (dir / "input.jsonl").string();
    }
    EXPECT_EQ(Scenario::Run(args, dir / "run.log"), 0) << Scenario::ReadText(dir / "run.log");
    const std::string log = Scenario::ReadText(dir / "run.log");
    EXPECT_EQ(log.find("[error]"), std::string::npos) << log;
    return Scenario::ReadLines(dir / "trace.jsonl");
}

class LevelList : public testing::TestWithParam<Arena> {};

// Nobody touches the screen: the level's own boss begins its first phase after its pause and goes
// on from phase to phase, one at a time, until an attack kills the stickman (standing still, he may
// also live through all of them for a while).
TEST_P(LevelList, ItsBossAttacksAfterItsPauseAndTheFightEnds) {
    const Arena& a = GetParam();
    auto dir = StartingAt(a, "level-list");
    const auto trace = Play(dir, 1800, "");
    const json settings = json::parse(
        Scenario::ReadText(std::filesystem::path(QB_SOURCE_ASSET_DIR) / "settings" / (std::string(a.Settings) + ".json")));
    const double pause = settings["fields"]["Data"]["AttackModeDelay"].get<double>();

    std::string level, firstPhase, ending, running;
    double start = -1, firstBegin = -1, lastStop = -1;
    int begun = 0;
    for (const json& line : trace) {
        const std::string signal = line.value("signal", std::string());
        const double time = line["time"].get<double>();
        if (signal == "CurrentLevel" && level.empty())
            level = line["value"].get<std::string>();
        if (signal == "LevelSceneStart" && start < 0)
            lastStop = start = time;
        if (start < 0 || !ending.empty())
            continue;
        if (line.value("event", "") == "begin") {
            EXPECT_TRUE(running.empty()) << line["phase"] << " began while " << running << " ran";
            EXPECT_GE(time, lastStop + pause - 1e-4) << line["phase"] << " waited for the pause";
            running = line["phase"].get<std::string>();
            if (begun++ == 0)
                firstBegin = time, firstPhase = running;
        } else if (line.value("event", "") == "stop") {
            running.clear();
            lastStop = time;
        }
        if (signal == "PlayerDead" || signal == "BossDead")
            ending = signal;
    }
    EXPECT_EQ(level, a.Scene);
    ASSERT_GE(start, 0) << "the fight began";
    EXPECT_NE(ending, "BossDead") << "nothing hurts the boss: no pickup lies where the stickman starts";
    ASSERT_GE(firstBegin, 0) << "an attack began";
    EXPECT_TRUE(ending == "PlayerDead" || begun >= 3) << "the fight goes on from phase to phase";
    if (*a.FirstPhase) {
        EXPECT_EQ(firstPhase, a.FirstPhase);
    }
}

// The win key in the middle of the fight kills the boss, wins the level (after the death's slow
// motion) and moves the save on.
TEST_P(LevelList, TheWinKeyWinsItAndTheNextLevelIsSaved) {
    const Arena& a = GetParam();
    auto dir = StartingAt(a, "level-list-win");
    const auto trace = Play(dir, 330, "{\"frame\":120,\"key\":\"W\"}\n");
    bool bossDead = false, playerDead = false;
    for (const json& line : trace) {
        const std::string signal = line.value("signal", std::string());
        if (line["frame"].get<int>() <= 120)
            playerDead |= signal == "PlayerDead";
        bossDead |= signal == "BossDead" && line["frame"].get<int>() == 120;
    }
    EXPECT_TRUE(bossDead);
    EXPECT_FALSE(playerDead);
    const json prefs = json::parse(Scenario::ReadText(dir / "prefs.json"));
    const json save = json::parse(prefs["GameSave"].get<std::string>());
    EXPECT_EQ(save["CurrentLevel"], (a.Index + 1) % static_cast<int>(std::size(Arenas))) << "the list wraps round";
}

// The autopilot, playing through the pointer alone, wins the arena with its seed; the fight lasts
// from 20 to 90 seconds of game time, as the balance of the list asks.
TEST_P(LevelList, TheAutopilotWinsItWithItsSeed) {
    const Arena& a = GetParam();
    auto dir = Scenario::FreshFolder("level-list-autopilot");
    const std::string args = "--headless --autopilot --levels 1 --start-level " + std::to_string(a.Index + 1) +
                             " --seed " + std::to_string(a.WinningSeed) + " --trace " + (dir / "trace.jsonl").string();
    // Only what it prints on its standard output: the progress line goes to the error stream.
    const std::string command = std::string(QB_BINARY) + " " + args + " >" + (dir / "out.txt").string() + " 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string out = Scenario::ReadText(dir / "out.txt");
    std::string line;
    std::istringstream lines(out);
    while (std::getline(lines, line) && line.rfind("level ", 0) != 0) {
    }
    ASSERT_EQ(line.rfind("level ", 0), 0u) << out;
    EXPECT_NE(line.find(" scene=" + std::string(a.Scene) + " "), std::string::npos) << line;
    EXPECT_NE(line.find(" result=won "), std::string::npos) << line;
    const size_t at = line.find(" time=");
    ASSERT_NE(at, std::string::npos) << line;
    const double seconds = std::stod(line.substr(at + 6));
    EXPECT_GE(seconds, 20) << line;
    EXPECT_LE(seconds, 90) << line;

    // The trace agrees: the boss died in the fight, the stickman did not.
    std::vector<std::string> ending;
    bool inFight = false;
    for (const json& l : Scenario::ReadLines(dir / "trace.jsonl")) {
        const std::string signal = l.value("signal", "");
        inFight = (inFight || signal == "LevelSceneStart") && signal != "LevelSceneFinish";
        if (inFight && (signal == "BossDead" || signal == "PlayerDead"))
            ending.push_back(signal);
    }
    EXPECT_EQ(ending, std::vector<std::string>{"BossDead"});
}

INSTANTIATE_TEST_SUITE_P(EveryArena, LevelList, testing::ValuesIn(Arenas),
                         [](const testing::TestParamInfo<Arena>& info) { return std::string(info.param.Scene); });

} // namespace
