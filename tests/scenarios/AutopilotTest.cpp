// The autopilot plays the real program: it wins each level with a fixed seed, a run of several
// levels prints a line per fight and the totals (and the same as JSON), it leaves the player's save
// alone unless given a data folder, and the game it plays replays from its recording without it.
#include "ScenarioSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// The fields of each "level ..." line of a run's output.
std::vector<std::map<std::string, std::string>> FightLines(const std::string& out) {
    std::vector<std::map<std::string, std::string>> fights;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("level ", 0) != 0)
            continue;
        std::map<std::string, std::string> fields;
        std::istringstream words(line);
        std::string word;
        while (words >> word)
            if (auto eq = word.find('='); eq != std::string::npos)
                fields[word.substr(0, eq)] = word.substr(eq + 1);
        fights.push_back(fields);
    }
    return fights;
}

std::string Arguments(const std::vector<std::string>& list) {
    std::string s;
    for (const std::string& a : list)
        s += " '" + a + "'";
    return s;
}

// A seed with which the autopilot wins the level, one per level of the list.
struct Win {
    int Level;
    uint32_t Seed;
};

TEST(Autopilot, WinsEveryLevelWithAFixedSeed) {
    const Win wins[] = {{1, 1}, {2, 2}, {3, 3}};
    const fs::path dir = Scenario::FreshFolder("autopilot-wins");
    for (const Win& w : wins) {
        SCOPED_TRACE("level " + std::to_string(w.Level));
        const fs::path out = dir / ("level" + std::to_string(w.Level) + ".out");
        const fs::path trace = dir / ("level" + std::to_string(w.Level) + ".trace");
        const std::string args = Arguments({"--headless", "--autopilot", "--levels", "1", "--start-level",
                                            std::to_string(w.Level), "--seed", std::to_string(w.Seed), "--trace",
                                            trace.string()});
        const std::string command = std::string(QB_BINARY) + args + " >" + out.string() + " 2>/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0);
        const auto fights = FightLines(Scenario::ReadText(out));
        ASSERT_EQ(fights.size(), 1u) << Scenario::ReadText(out);
        EXPECT_EQ(fights[0].at("scene"), "Level" + std::to_string(w.Level));
        EXPECT_EQ(fights[0].at("result"), "won") << Scenario::ReadText(out);
        EXPECT_EQ(fights[0].at("death"), "none");

        // The trace agrees: in the fight the boss died, the stickman did not.
        std::vector<std::string> ending;
        bool inFight = false;
        for (const auto& line : Scenario::ReadLines(trace)) {
            const std::string signal = line.value("signal", "");
            inFight = (inFight || signal == "LevelSceneStart") && signal != "LevelSceneFinish";
            if (inFight && (signal == "BossDead" || signal == "PlayerDead"))
                ending.push_back(signal);
        }
        EXPECT_EQ(ending, std::vector<std::string>{"BossDead"});
    }
}

TEST(Autopilot, ARunOfLevelsPrintsEachFightAndTheTotalsAndLeavesTheSaveAlone) {
    const fs::path dir = Scenario::FreshFolder("autopilot-run");
    const fs::path home = dir / "home";
    fs::create_directories(home);
    const std::string command = "env HOME=" + home.string() + " XDG_DATA_HOME=" + (home / "data").string() + " " +
                                std::string(QB_BINARY) +
                                Arguments({"--headless", "--autopilot", "--levels", "3", "--seed", "4",
                                           "--autopilot-report", (dir / "report.json").string()}) +
                                " >" + (dir / "out.txt").string() + " 2>" + (dir / "err.txt").string();
    ASSERT_EQ(std::system(command.c_str()), 0) << Scenario::ReadText(dir / "err.txt");
    const std::string out = Scenario::ReadText(dir / "out.txt");
    const auto fights = FightLines(out);
    ASSERT_EQ(fights.size(), 3u) << out;
    const std::regex line(R"(level \d+ scene=\S+ boss=\S+ result=(won|lost) time=\d+\.\d\d shots=\d+ parts=\d+/\d+ )"
                          R"(pickups=\d+ death=(none|bomb|laser|zone|other))");
    std::istringstream lines(out);
    std::string text;
    int matched = 0, won = 0;
    while (std::getline(lines, text))
        if (text.rfind("level ", 0) == 0) {
            EXPECT_TRUE(std::regex_match(text, line)) << text;
            ++matched;
        }
    EXPECT_EQ(matched, 3);
    for (const auto& f : fights) {
        won += f.at("result") == "won";
        EXPECT_EQ(f.at("result") == "won", f.at("death") == "none") << "a lost fight says what killed the stickman";
        EXPECT_GT(std::stod(f.at("time")), 0);
    }
    // A won level leads to the next, a lost one is played again.
    for (size_t i = 1; i < fights.size(); ++i) {
        const int before = std::stoi(fights[i - 1].at("scene").substr(5));
        const int now = std::stoi(fights[i].at("scene").substr(5));
        EXPECT_EQ(now, fights[i - 1].at("result") == "won" ? before % 3 + 1 : before);
    }
    EXPECT_NE(out.find("total levels=3 won=" + std::to_string(won) + " lost=" + std::to_string(3 - won)),
              std::string::npos)
        << out;

    const nlohmann::json report = nlohmann::json::parse(Scenario::ReadText(dir / "report.json"));
    ASSERT_EQ(report["levels"].size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(report["levels"][i]["scene"], fights[i].at("scene"));
        EXPECT_EQ(report["levels"][i]["result"], fights[i].at("result"));
        EXPECT_EQ(std::to_string(report["levels"][i]["shots"].get<int>()), fights[i].at("shots"));
    }
    EXPECT_EQ(report["totals"]["won"], won);
    EXPECT_EQ(report["totals"]["levels"], 3);

    EXPECT_FALSE(fs::exists(home / "data")) << "the autopilot's games are not the player's";
    EXPECT_FALSE(fs::exists(home / ".local"));
}

TEST(Autopilot, WithADataFolderTheSaveKeepsWhereItGot) {
    const fs::path dir = Scenario::FreshFolder("autopilot-save");
    const std::string command = std::string(QB_BINARY) +
                                Arguments({"--headless", "--autopilot", "--levels", "1", "--seed", "1",
                                           "--data-dir", dir.string()}) +
                                " >" + (dir / "out.txt").string() + " 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << Scenario::ReadText(dir / "out.txt");
    ASSERT_EQ(FightLines(Scenario::ReadText(dir / "out.txt")).at(0).at("result"), "won");
    const nlohmann::json prefs = nlohmann::json::parse(Scenario::ReadText(dir / "prefs.json"));
    const nlohmann::json save = nlohmann::json::parse(prefs["GameSave"].get<std::string>());
    EXPECT_EQ(save["CurrentLevel"], 1) << "the next level after the win";
    EXPECT_EQ(save["BossBeatedRecord"], 1);
}

TEST(Autopilot, AStartLevelBeyondTheListIsRefusedNamingTheList) {
    const fs::path dir = Scenario::FreshFolder("autopilot-start");
    EXPECT_EQ(Scenario::Run("--headless --autopilot --levels 1 --start-level 99", dir / "log.txt"), 2);
    const std::string log = Scenario::ReadText(dir / "log.txt");
    EXPECT_NE(log.find("--start-level 99"), std::string::npos) << log;
    EXPECT_NE(log.find("LevelBundle.json"), std::string::npos) << log;
    EXPECT_NE(log.find("holds 3 levels"), std::string::npos) << log;
}

TEST(Autopilot, ItsRecordedGameReplaysWithoutIt) {
    const fs::path dir = Scenario::FreshFolder("autopilot-replay");
    ASSERT_EQ(Scenario::Run("--headless --autopilot --levels 1 --seed 2 --frames 900 --trace " +
                                (dir / "played.trace").string() + " --record " + (dir / "game.rec").string(),
                            dir / "played.log"),
              0)
        << Scenario::ReadText(dir / "played.log");
    ASSERT_EQ(Scenario::Run("--headless --input " + (dir / "game.rec").string() + " --trace " +
                                (dir / "replayed.trace").string(),
                            dir / "replayed.log"),
              0)
        << Scenario::ReadText(dir / "replayed.log");
    const std::string played = Scenario::ReadText(dir / "played.trace");
    EXPECT_NE(played.find("LevelSceneStart"), std::string::npos);
    EXPECT_EQ(Scenario::ReadText(dir / "replayed.trace"), played);
}

} // namespace
