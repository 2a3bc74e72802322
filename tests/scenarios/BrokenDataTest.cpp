// The real program on broken copies of its data: a start-up scene, a level or the level list that
// cannot be used must be reported and must end (or go on) soundly, never leave a run stuck.
#include "ScenarioSupport.h"

#include <functional>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// The array and the object are never closed, so parsing fails at the end of the text. The file is
// still present and readable, which keeps this case apart from a missing file.
const std::string BrokenJson = "{\"objects\": [";

// A run without --frames that must end by itself, on `assets`, with its log in `dir`/run.log.
int RunToItsEnd(const fs::path& dir, const fs::path& assets, const std::vector<std::string>& more = {}) {
    // The log, the trace and the data folder all sit under `dir`, where the tests look for them by
    // these same names once the run has ended.
    std::vector<std::string> args = {
        "--headless", "--auto-ready",          "--assets", assets.string(),
        "--data-dir", (dir / "data").string(), "--trace",  (dir / "trace.jsonl").string()};
    args.insert(args.end(), more.begin(), more.end());
    // The wait is bounded because a caller that passes no --frames relies on the program to stop
    // by itself.
    return Scenario::FinishWithin(Scenario::Start(args, dir / "run.log"), 120);
}

// Gives one entry for each CurrentLevel signal in the trace, in order and with repeats kept, so
// comparing the whole list also catches a level loaded twice or out of turn. A value that is not a
// string becomes "none" instead of being dropped.
std::vector<std::string> LevelsLoaded(const fs::path& trace) {
    std::vector<std::string> levels;
    for (auto& line : Scenario::ReadLines(trace))
        if (line.value("signal", "") == "CurrentLevel")
            levels.push_back(line["value"].is_string() ? line["value"].get<std::string>() : "none");
    return levels;
}

} // namespace

// The exit code must be 2 with and without a frame limit: reaching frame 30 must not turn the
// failure into a normal end, and having no limit must not leave the run waiting.
TEST(BrokenData, ABrokenStartUpSceneIsNamedAndEndsTheRunWithCodeTwo) {
    auto dir = Scenario::FreshFolder("broken-boot");
    const fs::path assets = Scenario::CopyOfAssets(dir);
    Scenario::WriteText(assets / "scenes" / "Boot.json", BrokenJson);
    for (bool withFrames : {true, false}) {
        SCOPED_TRACE(withFrames ? "--frames 30" : "no --frames");
        EXPECT_EQ(
            RunToItsEnd(dir, assets,
                        withFrames ? std::vector<std::string>{"--frames", "30"} : std::vector<std::string>{}),
            2);
        const std::string log = Scenario::ReadText(dir / "run.log");
        // The expected path is built from the same `assets` that was passed to --assets, so the
        // message must name the very file that was broken.
        EXPECT_NE(log.find((assets / "scenes" / "Boot.json").string() + ": not valid JSON"),
                  std::string::npos)
            << log;
        EXPECT_NE(
            log.find("the start-up scene " + (assets / "scenes" / "Boot.json").string() + " cannot be used"),
            std::string::npos)
            << log;
        EXPECT_EQ(log.find("no such scene"), std::string::npos) << "the file is there: " << log;
    }
}

TEST(BrokenData, ALevelThatCannotBePlayedIsReportedAndSkippedForTheNextOne) {
    const struct {
        const char* Name;
        // Gets the path of Level2.json in the copied assets and spoils that one file.
        std::function<void(const fs::path& level)> Break;
        // The reason expected inside the log line. The scene without objects is valid JSON, so it
        // is reported for what it lacks and not as a failed load.
        const char* Why;
    } cases[] = {
        {"broken file", [](const fs::path& level) { Scenario::WriteText(level, BrokenJson); },
         "its scene cannot be loaded (see the error above)"},
        {"no objects", [](const fs::path& level) { Scenario::WriteText(level, "{\"objects\": []}"); },
         "its scene has no FightScene, FigntSceneLogic, Player, CurrentBoss"},
        {"missing file", [](const fs::path& level) { fs::remove(level); },
         "its scene cannot be loaded (see the error above)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case starts from its own fresh copy, so the damage done by one does not carry over
        // to the next.
        auto dir = Scenario::FreshFolder("broken-level");
        const fs::path assets = Scenario::CopyOfAssets(dir);
        c.Break(assets / "scenes" / "Level2.json");
        // The first level is won, the second cannot be played: the third is loaded, and won too
        // (each boss's death plays in slow motion first).
        Scenario::WriteText(dir / "input.jsonl",
                            "{\"frame\":100,\"key\":\"W\"}\n{\"frame\":360,\"key\":\"W\"}\n");
        EXPECT_EQ(RunToItsEnd(dir, assets, {"--frames", "700", "--input", (dir / "input.jsonl").string()}),
                  0);
        const std::string log = Scenario::ReadText(dir / "run.log");
        EXPECT_NE(log.find("The level 'Level2' (Scenes/Level2.json) cannot be played: " + std::string(c.Why) +
                           "; skipping it for the next level of the list, 'Level3' (Scenes/Level3.json)"),
                  std::string::npos)
            << log;
        // Level2 is in the list because it becomes the current level before it is found
        // unplayable. Level4 follows from the win on Level3.
        EXPECT_EQ(LevelsLoaded(dir / "trace.jsonl"),
                  (std::vector<std::string>{"Level1", "Level2", "Level3", "Level4"}));
        int bossesDead = 0;
        for (const std::string& e : Scenario::Events(Scenario::ReadLines(dir / "trace.jsonl")))
            bossesDead += e == "BossDead";
        EXPECT_GE(bossesDead, 2) << "both playable levels were fought";
    }
}

TEST(BrokenData, WithoutAPlayableLevelTheProgramSaysSoAndEndsWithCodeThree) {
    const std::string bundle = "LevelBundle.json";
    const struct {
        const char* Name;
        std::function<void(const fs::path& assets)> Break;
    } cases[] = {
        {"empty level list",
         [&](const fs::path& a) {
             // Valid JSON with a list of no levels, unlike the next case, where the file cannot be
             // parsed at all.
             Scenario::WriteText(a / "settings" / bundle,
                                 R"({"type": "LevelBundle", "fields": {"Levels": []}})");
         }},
        {"broken level list",
         [&](const fs::path& a) { Scenario::WriteText(a / "settings" / bundle, BrokenJson); }},
        {"no level list", [&](const fs::path& a) { fs::remove(a / "settings" / bundle); }},
        {"every level broken",
         [](const fs::path& a) {
             // Character 5 is the digit after "Level", so Level2.json gets a valid scene without
             // objects and the other four get broken JSON. One run thus meets both kinds of
             // unplayable level.
             for (const char* level : {"Level1.json", "Level2.json", "Level3.json", "Level4.json", "Level5.json"})
                 Scenario::WriteText(a / "scenes" / level,
                                     level[5] == '2' ? "{\"objects\": []}" : BrokenJson);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        auto dir = Scenario::FreshFolder("no-level");
        const fs::path assets = Scenario::CopyOfAssets(dir);
        c.Break(assets);
        // The folder must exist before the run, since prefs.json is put there first; RunToItsEnd
        // passes the same folder as --data-dir.
        fs::create_directories(dir / "data");
        // Progress from earlier runs: a game that cannot be played must not write over it.
        const std::string save =
            "{\"GameSave\": "
            "\"{\\\"CurrentLevel\\\":2,\\\"CurrentViewLevel\\\":7,\\\"BossBeatedRecord\\\":4}\"}";
        // GameSave holds JSON as a string inside JSON, hence the doubled escapes.
        Scenario::WriteText(dir / "data" / "prefs.json", save);
        EXPECT_EQ(RunToItsEnd(dir, assets), 3);
        const std::string log = Scenario::ReadText(dir / "run.log");
        EXPECT_NE(log.find("There is no playable level"), std::string::npos) << log;
        EXPECT_NE(log.find("the game cannot go on"), std::string::npos) << log;
        // The text is compared whole, so even writing the same values back in another layout
        // fails.
        EXPECT_EQ(Scenario::ReadText(dir / "data" / "prefs.json"), save);
        EXPECT_EQ(Scenario::ReadText(dir / "trace.jsonl").find("LevelStartState"), std::string::npos);
    }
}
