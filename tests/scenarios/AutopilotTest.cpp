// The autopilot plays the real program: it wins each level with a fixed seed, a run of several
// levels prints a line per fight and the totals (and the same as JSON), it leaves the player's save
// alone unless given a data folder, and the game it plays replays from its recording without it.
#include "ScenarioSupport.h"

#include <gtest/gtest.h>

#include <map>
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
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. The "total levels=..." line doesn't pass it.
        if (line.rfind("level ", 0) != 0)
            continue;
        std::map<std::string, std::string> fields;
        std::istringstream words(line);
        std::string word;
        // Splits at the first '=': "time=12.50" becomes the field time with the text 12.50. Words
        // without one, such as "level" and its number, are dropped.
        while (words >> word)
            if (auto eq = word.find('='); eq != std::string::npos)
                fields[word.substr(0, eq)] = word.substr(eq + 1);
        fights.push_back(fields);
    }
    return fights;
}

// Accepts unsigned digits, or with isDecimal exactly two digits after a dot. For "12.50" the size
// is 5 and the dot at 2, and 5 - 2 = 3 counts the dot and its two digits.
bool IsNumber(const std::string& text, bool isDecimal = false) {
    const size_t dot = text.find('.');
    if (isDecimal != (dot != std::string::npos) || (isDecimal && text.size() - dot != 3))
        return false;
    // Without a dot, dot is npos and equals no index, so each character must be a digit. A second
    // dot fails here too.
    for (size_t i = 0; i < text.size(); ++i)
        if (i != dot && (text[i] < '0' || text[i] > '9'))
            return false;
    // Refuses an empty text and one such as ".50", with no digit before the dot.
    return !text.empty() && text[0] != '.';
}

// "level N scene=S boss=B result=won|lost time=T.TT shots=N parts=N/N pickups=N death=D", exactly.
bool IsFightLine(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> w;
    for (std::string word; in >> word;)
        w.push_back(word);
    // Gives the text after "key=" if word i has that key, or else an empty string, which fails
    // each check below. Fields in another order are therefore refused as well. It indexes w
    // directly, so it may be called only after the size check.
    auto value = [&](size_t i, const std::string& key) {
        return w[i].rfind(key + "=", 0) == 0 ? w[i].substr(key.size() + 1) : std::string();
    };
    // Ten words: "level", its number and eight fields. A scene or boss name with a space in it
    // would raise the count and be refused.
    if (w.size() != 10 || w[0] != "level" || !IsNumber(w[1]))
        return false;
    const std::string parts = value(7, "parts"), result = value(4, "result"), death = value(9, "death");
    // For "3/5" the slash is at 1 and the halves are "3" and "5". The npos test in the condition
    // comes before the halves are cut.
    const size_t slash = parts.find('/');
    return !value(2, "scene").empty() && !value(3, "boss").empty() && (result == "won" || result == "lost") &&
           IsNumber(value(5, "time"), true) && IsNumber(value(6, "shots")) && slash != std::string::npos &&
           IsNumber(parts.substr(0, slash)) && IsNumber(parts.substr(slash + 1)) && IsNumber(value(8, "pickups")) &&
           (death == "none" || death == "bomb" || death == "laser" || death == "zone" || death == "other");
}

// Quotes each argument for the shell, so a path with spaces stays one argument. The arguments must
// not contain a single quote themselves. The leading space lets the result follow the program's
// path directly.
std::string Arguments(const std::vector<std::string>& list) {
    std::string s;
    for (const std::string& a : list)
        s += " '" + a + "'";
    return s;
}

// The levels of the game's level list.
int LevelCount() {
    // Read from the source assets, so the tests follow the list when levels are added or removed.
    const auto bundle =
        nlohmann::json::parse(Scenario::ReadText(fs::path(QB_SOURCE_ASSET_DIR) / "settings" / "LevelBundle.json"));
    return static_cast<int>(bundle["fields"]["Levels"].size());
}

// One fight of `level` with `seed`: its line's fields, and whether the trace agrees that the boss
// died in it and the stickman did not.
struct Fight {
    // Empty when the program failed or didn't print exactly one fight, so callers check this
    // before using at().
    std::map<std::string, std::string> Fields;
    bool IsWonByTrace = false;
};

// Runs the program as a separate process for one fight and reads its output and trace afterwards.
// Level and seed are part of the file names, so repeated calls in one folder don't overwrite each
// other.
Fight PlayOnce(const fs::path& dir, int level, uint32_t seed) {
    const std::string name = "level" + std::to_string(level) + "-seed" + std::to_string(seed);
    const fs::path out = dir / (name + ".out"), trace = dir / (name + ".trace");
    const std::string command = std::string(QB_BINARY) +
                                Arguments({"--headless", "--autopilot", "--levels", "1", "--start-level",
                                           std::to_string(level), "--seed", std::to_string(seed), "--trace",
                                           trace.string()}) +
                                " >" + out.string() + " 2>/dev/null";
    Fight fight;
    if (std::system(command.c_str()) != 0)
        return fight;
    const auto fights = FightLines(Scenario::ReadText(out));
    if (fights.size() != 1)
        return fight;
    fight.Fields = fights[0];
    std::vector<std::string> ending;
    bool inFight = false;
    for (const auto& line : Scenario::ReadLines(trace)) {
        const std::string signal = line.value("signal", "");
        // Becomes true on the start signal, stays true over lines with other signals or none, and
        // turns false on the finish line itself. Deaths outside the fight are thus left out.
        inFight = (inFight || signal == "LevelSceneStart") && signal != "LevelSceneFinish";
        if (inFight && (signal == "BossDead" || signal == "PlayerDead"))
            ending.push_back(signal);
    }
    // The list must hold exactly one boss death: a stickman's death before or after it in the same
    // fight makes this false.
    fight.IsWonByTrace = ending == std::vector<std::string>{"BossDead"};
    return fight;
}

TEST(Autopilot, WinsEveryLevelWithAFixedSeed) {
    // A seed with which the autopilot wins, for each level of the list. A level tuned anew may
    // need another: the test looks for one among the first seeds and names it.
    const std::map<int, uint32_t> wins = {{1, 1}, {2, 2}, {3, 1}, {4, 4}, {5, 5}};
    const fs::path dir = Scenario::FreshFolder("autopilot-wins");
    const int levels = LevelCount();
    ASSERT_GT(levels, 0);
    for (int level = 1; level <= levels; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        auto known = wins.find(level);
        // A level missing from the table is tried with seed 1, so a level added to the list is
        // still played.
        const uint32_t seed = known != wins.end() ? known->second : 1;
        Fight f = PlayOnce(dir, level, seed);
        ASSERT_FALSE(f.Fields.empty()) << "the run printed no fight";
        EXPECT_EQ(f.Fields.at("scene"), "Level" + std::to_string(level));
        if (f.Fields.at("result") == "won") {
            EXPECT_EQ(f.Fields.at("death"), "none");
            EXPECT_TRUE(f.IsWonByTrace) << "the trace says the boss died in the fight, the stickman did not";
            continue;
        }
        uint32_t other = 0;
        // Zero stands for "none found", which works because the seeds start at 1, and it also ends
        // the loop at the first win. Fields is read with [] because a failed run has no result:
        // that gives an empty string where at() would throw.
        for (uint32_t s = 1; s <= 20 && !other; ++s)
            if (s != seed && PlayOnce(dir, level, s).Fields["result"] == "won")
                other = s;
        // The level fails even if another seed was found, since the table has to be changed. The
        // failure isn't fatal, so the remaining levels are still played.
        ADD_FAILURE() << "seed " << seed << " no longer wins (" << f.Fields.at("death") << ")"
                      << (other ? "; seed " + std::to_string(other) + " does: put it in the table"
                                : std::string("; neither does any of seeds 1 to 20"));
    }
}

TEST(Autopilot, ARunOfLevelsPrintsEachFightAndTheTotalsAndLeavesTheSaveAlone) {
    const fs::path dir = Scenario::FreshFolder("autopilot-run");
    // An empty home for the program, with both variables pointing into it, so a save written to
    // the user's usual place would show up here.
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
    std::istringstream lines(out);
    std::string text;
    int matched = 0, won = 0;
    // Goes over the raw text again, because the parsed fields no longer show the words' order or
    // an unexpected extra word.
    while (std::getline(lines, text))
        if (text.rfind("level ", 0) == 0) {
            EXPECT_TRUE(IsFightLine(text)) << text;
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
        // Drops the five letters of "Level", so "Level3" gives 3.
        const int before = std::stoi(fights[i - 1].at("scene").substr(5));
        const int now = std::stoi(fights[i].at("scene").substr(5));
        // After a win the number wraps at the end of the list: with 5 levels, 3 leads to 3 % 5 + 1
        // = 4 and 5 leads to 5 % 5 + 1 = 1.
        EXPECT_EQ(now, fights[i - 1].at("result") == "won" ? before % LevelCount() + 1 : before);
    }
    // Lost is taken as 3 - won, so the three fights must all have ended in a win or a loss.
    EXPECT_NE(out.find("total levels=3 won=" + std::to_string(won) + " lost=" + std::to_string(3 - won)),
              std::string::npos)
        << out;

    const nlohmann::json report = nlohmann::json::parse(Scenario::ReadText(dir / "report.json"));
    ASSERT_EQ(report["levels"].size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(report["levels"][i]["scene"], fights[i].at("scene"));
        EXPECT_EQ(report["levels"][i]["result"], fights[i].at("result"));
        // The report holds shots as a number and the printed line as text, so the number is
        // converted before comparing.
        EXPECT_EQ(std::to_string(report["levels"][i]["shots"].get<int>()), fights[i].at("shots"));
    }
    EXPECT_EQ(report["totals"]["won"], won);
    EXPECT_EQ(report["totals"]["levels"], 3);

    EXPECT_FALSE(fs::exists(home / "data")) << "the autopilot's games are not the player's";
    // The default place for user data under HOME is .local/share, used where XDG_DATA_HOME isn't
    // followed.
    EXPECT_FALSE(fs::exists(home / ".local"));
}

TEST(Autopilot, WithADataFolderTheSaveKeepsWhereItGot) {
    const fs::path dir = Scenario::FreshFolder("autopilot-save");
    const std::string command = std::string(QB_BINARY) +
                                Arguments({"--headless", "--autopilot", "--levels", "1", "--seed", "1",
                                           "--data-dir", dir.string()}) +
                                " >" + (dir / "out.txt").string() + " 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << Scenario::ReadText(dir / "out.txt");
    // Level 1 with seed 1 is also a pair in the table of wins above; the save checks below make
    // sense only after a win.
    ASSERT_EQ(FightLines(Scenario::ReadText(dir / "out.txt")).at(0).at("result"), "won");
    const nlohmann::json prefs = nlohmann::json::parse(Scenario::ReadText(dir / "prefs.json"));
    // The save is a string inside the preferences and is itself JSON, so it takes a second parse.
    const nlohmann::json save = nlohmann::json::parse(prefs["GameSave"].get<std::string>());
    // The index counts from 0, so 1 is the second level.
    EXPECT_EQ(save["CurrentLevel"], 1) << "the next level after the win";
    EXPECT_EQ(save["BossBeatedRecord"], 1);
}

TEST(Autopilot, AFightTheRunEndsInTheMiddleOfIsNoResult) {
    const fs::path dir = Scenario::FreshFolder("autopilot-cut");
    // Into the first fight, then the run's end: the scene goes, with its stickman.
    ASSERT_EQ(Scenario::Run("--headless --autopilot --seed 1 --frames 200", dir / "out.txt"), 0);
    const std::string out = Scenario::ReadText(dir / "out.txt");
    EXPECT_TRUE(FightLines(out).empty()) << out;
    EXPECT_NE(out.find("total levels=0 won=0 lost=0 timeout=0"), std::string::npos) << out;
}

TEST(Autopilot, AStartLevelBeyondTheListIsRefusedNamingTheList) {
    const fs::path dir = Scenario::FreshFolder("autopilot-start");
    // The run must end with status 2, and the log must name the option with its value, the file of
    // the list and the number of levels in it.
    EXPECT_EQ(Scenario::Run("--headless --autopilot --levels 1 --start-level 99", dir / "log.txt"), 2);
    const std::string log = Scenario::ReadText(dir / "log.txt");
    EXPECT_NE(log.find("--start-level 99"), std::string::npos) << log;
    EXPECT_NE(log.find("LevelBundle.json"), std::string::npos) << log;
    EXPECT_NE(log.find("holds " + std::to_string(LevelCount()) + " levels"), std::string::npos) << log;
}

TEST(Autopilot, ItsRecordedGameReplaysWithoutIt) {
    const fs::path dir = Scenario::FreshFolder("autopilot-replay");
    ASSERT_EQ(Scenario::Run("--headless --autopilot --levels 1 --seed 2 --frames 900 --trace " +
                                (dir / "played.trace").string() + " --record " + (dir / "game.rec").string(),
                            dir / "played.log"),
              0)
        << Scenario::ReadText(dir / "played.log");
    // Neither the autopilot, the seed nor the frame count is passed this time, so what the replay
    // needs of them has to come from the recording.
    ASSERT_EQ(Scenario::Run("--headless --input " + (dir / "game.rec").string() + " --trace " +
                                (dir / "replayed.trace").string(),
                            dir / "replayed.log"),
              0)
        << Scenario::ReadText(dir / "replayed.log");
    const std::string played = Scenario::ReadText(dir / "played.trace");
    // Makes sure that the trace reaches a fight; otherwise two equal traces without one would pass
    // the comparison below.
    EXPECT_NE(played.find("LevelSceneStart"), std::string::npos);
    // Compares the whole text, so a single differing line or time fails.
    EXPECT_EQ(Scenario::ReadText(dir / "replayed.trace"), played);
}

} // namespace
