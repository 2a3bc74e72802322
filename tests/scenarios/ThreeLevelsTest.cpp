/*
 * Runs the headless game as a separate process and judges it by what it leaves behind: its exit
 * code, log, trace, analytics and saved preferences. The level tests start from a fresh folder,
 * write a key script or a saved game into it, run a fixed number of frames and then read the files
 * back. The command-line tests instead expect exit code 2 and look for a message in the log. A run
 * has to end before its files are read, so the exit code is checked first.
 */
#include "ScenarioSupport.h"

#include <algorithm>
#include <gtest/gtest.h>

using nlohmann::json;

namespace {

// W every 10 frames until after the first fight, L through the second, W again from before the
// third: win, lose, win (the fights begin at frames 63, 288 and 480 with --auto-ready: each boss's
// death plays in slow motion before its finish). The fourth fight, from frame 708, gets no key and
// is still running when the frames run out.
std::string WinLoseWinScript() {
    std::string script;
    for (int f = 5; f < 560; f += 10) {
        // With f running 5, 15, 25 and on to 555, L is pressed at 245 to 435 and W returns at 445,
        // ahead of the third fight at 480. The last key at 555 is well before frame 708, so the
        // fourth fight gets none.
        const char* key = f >= 240 && f < 440 ? "L" : "W";
        script += "{\"frame\":" + std::to_string(f) + ",\"key\":\"" + key + "\"}\n";
    }
    return script;
}

// Repeats are kept and the order comes from `events`; the order of `keep` has no effect. The level
// test relies on this, since the same signals recur in each level.
std::vector<std::string> Only(const std::vector<std::string>& events, const std::vector<std::string>& keep) {
    std::vector<std::string> out;
    for (auto& e : events)
        if (std::find(keep.begin(), keep.end(), e) != keep.end())
            out.push_back(e);
    return out;
}

} // namespace

TEST(ThreeLevels, WinLoseWinIsTracedReportedAndSaved) {
    auto dir = Scenario::FreshFolder("three-levels");
    Scenario::WriteText(dir / "input.jsonl", WinLoseWinScript());
    // 760 frames end the run 52 frames into the fourth fight, so that level shows a start but no
    // finish in the trace and the analytics.
    std::string args = "--headless --frames 760 --auto-ready --data-dir " + dir.string() + " --input " +
                       (dir / "input.jsonl").string() + " --trace " + (dir / "trace.jsonl").string();
    // Fatal on failure, because the checks below read files this run has to write; the log is
    // printed to tell why it stopped.
    ASSERT_EQ(Scenario::Run(args, dir / "run.log"), 0) << Scenario::ReadText(dir / "run.log");

    auto trace = Scenario::ReadLines(dir / "trace.jsonl");
    auto events = Scenario::Events(trace);
    // The signals of a level in their order, three levels in a row.
    const std::vector<std::string> flow = {"Lobby", "LevelLoad", "LevelStart", "Level", "LevelSceneStart",
                                           "BossDead", "PlayerDead", "LevelSceneFinish", "LevelFinish",
                                           "FinishInterAdsRequest"};
    // `flow` serves only as a filter here; the sequence itself is checked against `expected`.
    // There Lobby comes back only after the lost second fight, while the first and third wins lead
    // straight to the next LevelLoad.
    std::vector<std::string> seen = Only(events, flow);
    // Unloading a level destroys its surviving actor, which raises that actor's death signal once
    // more after the fight is over; the fight itself has already ended.
    const std::vector<std::string> expected = {
        "Lobby", "LevelLoad", "LevelStart", "Level", "LevelSceneStart", "BossDead", "LevelSceneFinish",
        "LevelFinish", "FinishInterAdsRequest",
        "PlayerDead", "LevelLoad", "LevelStart", "Level", "LevelSceneStart", "PlayerDead", "LevelSceneFinish",
        "LevelFinish", "FinishInterAdsRequest",
        "Lobby", "BossDead", "LevelLoad", "LevelStart", "Level", "LevelSceneStart", "BossDead", "LevelSceneFinish",
        "LevelFinish", "FinishInterAdsRequest",
        "PlayerDead", "LevelLoad", "LevelStart", "Level", "LevelSceneStart"};
    EXPECT_EQ(seen, expected);

    // The states in the order they were entered.
    std::vector<std::string> states;
    // State changes stand among the signals as "state:" plus a name. The prefix is 6 characters
    // long, so "state:LobbyState" yields "LobbyState".
    for (auto& e : events)
        if (e.rfind("state:", 0) == 0)
            states.push_back(e.substr(6));
    const std::vector<std::string> expectedStates = {
        "LoadingState", "LobbyState", "LevelLoadState", "LevelStartState", "LevelState", "LevelFinishState",
        "LevelLoadState", "LevelStartState", "LevelState", "LevelFinishState",
        "LobbyState", "LevelLoadState", "LevelStartState", "LevelState", "LevelFinishState",
        "LevelLoadState", "LevelStartState", "LevelState"};
    EXPECT_EQ(states, expectedStates);

    // Every line has a frame and a time; frames never go back.
    int64_t lastFrame = 0;
    for (auto& line : trace) {
        ASSERT_TRUE(line["frame"].is_number_integer());
        ASSERT_TRUE(line["time"].is_number());
        // Equal frames pass, since several lines may belong to one frame. Starting from 0 also
        // rejects a negative first frame.
        EXPECT_GE(line["frame"].get<int64_t>(), lastFrame);
        lastFrame = line["frame"].get<int64_t>();
    }

    auto analytics = Scenario::ReadLines(dir / "analytics.jsonl");
    std::vector<std::string> reports;
    for (auto& a : analytics)
        reports.push_back(a["tag"].get<std::string>() + " " + std::to_string(a["level"].get<int>()) + " " +
                          a["result"].get<std::string>());
    // The number in the middle is the report's own level field and not the digit of the tag: it
    // rises to 2 after the first win, drops to 1 after the loss on Level2 and is 2 again on
    // Level3. The last fight has no result because the frames run out during it.
    const std::vector<std::string> expectedReports = {"Level1 1 started", "Level1 1 completed", "Level2 2 started",
                                                      "Level2 2 failed",  "Level2 1 started",   "Level2 1 completed",
                                                      "Level3 2 started"};
    EXPECT_EQ(reports, expectedReports);

    json prefs = json::parse(Scenario::ReadText(dir / "prefs.json"));
    // GameSave is a string holding JSON, so this compares exact text, key order and spacing
    // included. CurrentLevel counts from 0, making 2 the third level. The record is 1 although two
    // fights are won, with a loss between them.
    EXPECT_EQ(prefs["GameSave"], "{\"CurrentLevel\":2,\"CurrentViewLevel\":2,\"BossBeatedRecord\":1}");
}

TEST(ThreeLevels, ASecondRunResumesTheLevelAndTheRecord) {
    auto dir = Scenario::FreshFolder("resume");
    // The save is JSON inside a JSON string, hence the double escaping. The values 2, 7 and 4 all
    // differ, so fields swapped on loading or saving would show.
    Scenario::WriteText(dir / "prefs.json",
                        "{\"GameSave\": \"{\\\"CurrentLevel\\\":2,\\\"CurrentViewLevel\\\":7,\\\"BossBeatedRecord\\\":4}\"}");
    std::string args = "--headless --frames 30 --data-dir " + dir.string() + " --trace " +
                       (dir / "trace.jsonl").string();
    ASSERT_EQ(Scenario::Run(args, dir / "run.log"), 0) << Scenario::ReadText(dir / "run.log");
    auto trace = Scenario::ReadLines(dir / "trace.jsonl");
    bool sawLevel3 = false, sawRecord = false;
    // Both flags are assigned on each matching signal, so the last value traced decides: a later
    // wrong one turns a flag back to false.
    for (auto& line : trace) {
        if (line.value("signal", "") == "CurrentLevel")
            sawLevel3 = line["value"] == "Level3";
        if (line.value("signal", "") == "BossBeatedRecord")
            sawRecord = line["value"] == 4;
    }
    EXPECT_TRUE(sawLevel3);
    EXPECT_TRUE(sawRecord);
    json prefs = json::parse(Scenario::ReadText(dir / "prefs.json"));
    EXPECT_EQ(prefs["GameSave"], "{\"CurrentLevel\":2,\"CurrentViewLevel\":7,\"BossBeatedRecord\":4}");
}

TEST(CommandLine, AWrongFlagOrValueIsAClearErrorWithExitCodeTwo) {
    auto dir = Scenario::FreshFolder("flags");
    // Args is one command string, so a value with a leading space is quoted within it. The value
    // 0x1p-6 equals 0.015625, which lies inside the allowed range: it is the notation that is
    // refused. Message needs to be only a part of the log.
    const struct {
        const char* Args;
        const char* Message;
    } cases[] = {
        {"--bogus", "unknown option '--bogus'"},
        {"--headless --frames -4", "--frames needs a whole number"},
        {"--headless --dt 0", "--dt needs seconds"},
        {"--headless --seed banana", "--seed needs a whole number"},
        {"--headless --input /nonexistent/input.jsonl", "/nonexistent/input.jsonl: cannot be read"},
        // 0 once a float, and a denormal float: the clock would stand (nearly) still.
        {"--headless --dt 1e-300", "--dt needs seconds from 0.0001 to 1"},
        {"--headless --dt 1e-40", "--dt needs seconds from 0.0001 to 1"},
        {"--headless --dt 0x1p-6", "--dt needs seconds"},
        {"--headless --frames ' 10'", "--frames needs a whole number of frames (0 or more), got ' 10'"},
        {"--headless --frames +10", "--frames needs a whole number of frames (0 or more), got '+10'"},
        {"--headless --seed ' 7'", "--seed needs a whole number"},
        // Parsed before any window opens, so these need no display.
        {"--screenshot a.png --at-frame 50 --frames 10",
         "--screenshot writes frame 50, but --frames 10 ends the run before it"},
        {"--screenshot a.png --frames 10",
         "--screenshot writes frame 60 (the default of --at-frame), but --frames 10"},
    };
    for (auto& c : cases) {
        EXPECT_EQ(Scenario::Run(std::string(c.Args) + " --data-dir " + dir.string(), dir / "run.log"), 2) << c.Args;
        EXPECT_NE(Scenario::ReadText(dir / "run.log").find(c.Message), std::string::npos)
            << c.Args << ": " << Scenario::ReadText(dir / "run.log");
    }
}

TEST(CommandLine, ABadInputLineIsNamedWithWhatIsWrongWithIt) {
    auto dir = Scenario::FreshFolder("input-lines");
    // The numbers fail at different stages. 1e400 overflows a double while the JSON is parsed,
    // whereas 1e300 parses and is refused as a pixel position. 18446744073709551615 is valid JSON
    // too, but exceeds the largest signed 64-bit frame.
    const struct {
        const char* Line;
        const char* Message;
    } cases[] = {
        {R"({"frame":"x","key":"W"})", "bad.jsonl:2: field 'frame' must be a whole number"},
        {R"({"frame":18446744073709551615,"key":"W"})",
         "bad.jsonl:2: field 'frame' must be a whole number from 0 to 9223372036854775807, got "
         "18446744073709551615"},
        {R"({"frame":-1,"key":"W"})", "bad.jsonl:2: field 'frame' must be a whole number from 0 to"},
        {R"({"frame":1e400,"key":"W"})", "bad.jsonl:2: not valid JSON: number overflow parsing '1e400'"},
        {R"({"frame":NaN,"key":"W"})",
         "bad.jsonl:2: not valid JSON: parse error at column 10: syntax error while parsing value"},
        {R"({"frame":3,"pointer":"down","x":1e300,"y":0})",
         "bad.jsonl:2: field 'x' must be a number of pixels"},
        {"[3]", "bad.jsonl:2: not a JSON object (found array)"},
    };
    for (const auto& c : cases) {
        // The file is rewritten for each case, with a good line first so that the reported number
        // has to be 2.
        Scenario::WriteText(dir / "bad.jsonl", std::string("{\"frame\":3,\"key\":\"W\"}\n") + c.Line + "\n");
        EXPECT_EQ(Scenario::Run("--headless --input " + (dir / "bad.jsonl").string(), dir / "run.log"), 2)
            << c.Line;
        EXPECT_NE(Scenario::ReadText(dir / "run.log").find(c.Message), std::string::npos)
            << c.Line << ": " << Scenario::ReadText(dir / "run.log");
    }
}
