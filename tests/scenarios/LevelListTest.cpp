// Every arena of the level list, played headless from a save that starts there: its boss fights,
// and the win key ends the fight in its favour.
#include "ScenarioSupport.h"

#include <gtest/gtest.h>

using nlohmann::json;

namespace {

struct Arena {
    int Index;
    const char* Scene;
    const char* Settings;   // the boss's settings asset, for its pause between phases
    const char* FirstPhase; // in list order the scheduler starts with the second phase; "" in random order
};

void PrintTo(const Arena& a, std::ostream* out) { *out << a.Scene; }

const Arena Arenas[] = {
    {0, "Level1", "Boss1", "BossBombardirPhase"}, {1, "Level2", "Boss2", ""},
    {2, "Level3", "Boss3", "BossBombardirPhase"}, {3, "Level4", "Boss4", ""},
    {4, "Level5", "Boss5", ""},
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

// The win key in the middle of the fight kills the boss, wins the level and moves the save on.
TEST_P(LevelList, TheWinKeyWinsItAndTheNextLevelIsSaved) {
    const Arena& a = GetParam();
    auto dir = StartingAt(a, "level-list-win");
    const auto trace = Play(dir, 260, "{\"frame\":120,\"key\":\"W\"}\n");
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

INSTANTIATE_TEST_SUITE_P(EveryArena, LevelList, testing::ValuesIn(Arenas),
                         [](const testing::TestParamInfo<Arena>& info) { return std::string(info.param.Scene); });

} // namespace
