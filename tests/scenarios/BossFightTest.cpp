#include "ScenarioSupport.h"

#include <gtest/gtest.h>
#include <set>

using nlohmann::json;

namespace {

// The first level's boss lists its phases as laser, bombardier, zones; in list order the first one
// started is the one after index 0, so a fight runs bombardier, zones, laser, bombardier ...
const std::vector<std::string> Cycle = {"BossBombardirPhase", "BossVoidZonePhase", "BossLaserPhase"};
// The first level's pause between phases (settings/Boss1.json).
constexpr double AttackModeDelay = 2.0;

struct Fight {
    double Start = 0;
    std::string Level; // the scene it was fought in
    std::vector<json> Lines; // from LevelSceneStart to LevelSceneFinish, both included
};

std::vector<Fight> Fights(const std::vector<json>& trace) {
    std::vector<Fight> fights;
    bool running = false;
    std::string level;
    for (const json& line : trace) {
        const std::string signal = line.value("signal", std::string());
        if (signal == "CurrentLevel")
            level = line["value"].get<std::string>();
        if (signal == "LevelSceneStart") {
            fights.push_back({line["time"].get<double>(), level, {}});
            running = true;
        }
        if (running)
            fights.back().Lines.push_back(line);
        if (signal == "LevelSceneFinish")
            running = false;
    }
    return fights;
}

std::string PlayHeadless(const std::filesystem::path& dir, int frames, const std::string& script) {
    std::string args = "--headless --frames " + std::to_string(frames) + " --auto-ready --seed 1 --data-dir " +
                       dir.string() + " --trace " + (dir / "trace.jsonl").string();
    if (!script.empty()) {
        Scenario::WriteText(dir / "input.jsonl", script);
        args += " --input " + (dir / "input.jsonl").string();
    }
    const int status = Scenario::Run(args, dir / "run.log");
    const std::string log = Scenario::ReadText(dir / "run.log");
    EXPECT_EQ(status, 0) << log;
    EXPECT_EQ(log.find("[error]"), std::string::npos) << log;
    return log;
}

} // namespace

// Nobody touches the screen: the stickman stands where the level puts him and never fires his gun;
// the phases come one after another in the scheduler's order, each after the boss's pause, and a
// fight ends with an attack killing him, unless the grenades he happens to stand on bring the boss
// down first (a pickup is thrown at once, touch or not).
TEST(BossFight, WithNoInputTheBossKillsTheStickmanPhaseAfterPhase) {
    auto dir = Scenario::FreshFolder("boss-fight");
    PlayHeadless(dir, 4000, "");
    const std::vector<json> trace = Scenario::ReadLines(dir / "trace.jsonl");
    const std::vector<Fight> fights = Fights(trace);
    ASSERT_GE(fights.size(), 3u);

    // The level places its boss itself: one respawn per fight, by the fight's beginning.
    std::vector<int> respawns;
    for (const json& line : trace) {
        const std::string signal = line.value("signal", std::string());
        if (signal == "LevelLoad")
            respawns.push_back(0);
        else if (signal == "BossRespawned" && !respawns.empty())
            ++respawns.back();
    }
    for (size_t i = 0; i + 1 < respawns.size(); ++i)
        EXPECT_EQ(respawns[i], 1) << "level load " << i;

    std::set<std::string> phasesSeen;
    int attackDeaths = 0, grenadeWins = 0;
    for (size_t f = 0; f < fights.size(); ++f) {
        const Fight& fight = fights[f];
        const bool finished = fight.Lines.back().value("signal", "") == "LevelSceneFinish";
        if (!finished && f + 1 == fights.size())
            break; // the frames ran out during the last one
        if (fight.Level != "Level1")
            continue; // a won fight moves on to a level with other tunings
        std::vector<std::string> begun;
        std::string running;
        double lastStop = fight.Start, firstBegin = -1, death = -1;
        bool won = false, bossFell = false;
        for (const json& line : fight.Lines) {
            const double time = line["time"].get<double>();
            if (line.contains("phase")) {
                const std::string phase = line["phase"].get<std::string>();
                if (line["event"] == "begin") {
                    EXPECT_TRUE(running.empty()) << "fight " << f << ": " << phase << " began while " << running
                                                 << " ran";
                    EXPECT_GE(time, lastStop + AttackModeDelay - 1e-4) << "fight " << f << ": " << phase;
                    running = phase;
                    begun.push_back(phase);
                    phasesSeen.insert(phase);
                    if (firstBegin < 0)
                        firstBegin = time;
                } else {
                    EXPECT_EQ(phase, running) << "fight " << f;
                    running.clear();
                    lastStop = time;
                }
            }
            const std::string signal = line.value("signal", std::string());
            if (signal == "PlayerDead" && death < 0)
                death = time;
            if (signal == "LevelSucceed")
                won = line["value"].get<bool>();
            if (signal == "BossDead" && death < 0)
                bossFell = true;
        }
        for (size_t i = 0; i < begun.size(); ++i)
            EXPECT_EQ(begun[i], Cycle[i % Cycle.size()]) << "fight " << f << ", phase " << i;
        if (bossFell) {
            EXPECT_TRUE(won) << "fight " << f;
            ++grenadeWins;
            continue;
        }
        ++attackDeaths;
        ASSERT_GE(death, 0) << "fight " << f << " ended without the stickman's death";
        EXPECT_FALSE(won) << "fight " << f;
        ASSERT_GE(firstBegin, 0) << "fight " << f;
        EXPECT_GT(death, firstBegin) << "fight " << f << ": the stickman died of an attack";
    }
    EXPECT_GE(attackDeaths, 1) << "an attack killed the stickman (" << grenadeWins << " fights won by grenades)";
    // Standing still, the stickman does not live to see the laser; StickmanFight dodges through all three.
    EXPECT_GE(phasesSeen.size(), 2u) << "the fights went on past the first kind of attack";
}

// The win key still wins in the middle of an attack: the boss dies in that frame, its volley stops
// with it, and the stickman survives the fight.
TEST(BossFight, TheWinKeyKillsTheBossInTheMiddleOfAVolley) {
    auto dir = Scenario::FreshFolder("boss-fight-win");
    // The first volley begins about two seconds after the fight (frame 61) and the taunt.
    PlayHeadless(dir, 400, "{\"frame\":200,\"key\":\"W\"}\n");
    const std::vector<Fight> fights = Fights(Scenario::ReadLines(dir / "trace.jsonl"));
    ASSERT_GE(fights.size(), 1u);
    const Fight& fight = fights[0];
    int began = -1, stopped = -1, bossDead = -1;
    bool lost = false, playerDead = false;
    for (const json& line : fight.Lines) {
        const int frame = line["frame"].get<int>();
        if (line.value("phase", "") == "BossBombardirPhase")
            (line["event"] == "begin" ? began : stopped) = frame;
        const std::string signal = line.value("signal", std::string());
        if (signal == "BossDead")
            bossDead = frame;
        playerDead |= signal == "PlayerDead";
        // A value raises only when it changes: a win after no earlier loss raises nothing.
        if (signal == "LevelSucceed")
            lost = !line["value"].get<bool>();
    }
    ASSERT_GT(began, 0) << "the volley had begun";
    ASSERT_LT(began, 200);
    EXPECT_EQ(bossDead, 200);
    EXPECT_EQ(stopped, 200) << "the boss's death stops its running phase in the same frame";
    EXPECT_FALSE(lost);
    EXPECT_FALSE(playerDead);
}
