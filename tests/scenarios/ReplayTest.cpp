// Recording a game and replaying it: a game played in a real (offscreen) window with real, uneven
// frame times is replayed headless frame for frame; a recording cut off by a kill replays up to its
// last whole line; a recording the replay cannot follow is refused with exit code 2.
#include "ScenarioSupport.h"

#include "app/Application.h"
#include "app/Recording.h"
#include "core/SettingSystem/SettingsManager.h"
#include "engine/services/RemoteConfig.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/world/World.h"

#include <gtest/gtest.h>

#include <csignal>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

// The commands go through a shell, so the quotes keep a path with blanks one argument. This holds
// for paths without a single quote of their own.
std::string Quoted(const fs::path& p) { return "'" + p.string() + "'"; }

// A recording's frames and their deltas, as written.
std::vector<double> Deltas(const fs::path& recording) {
    std::vector<double> deltas;
    // The header and the input lines carry no "dt" and are passed over, so the size of the result
    // is the number of frames recorded.
    for (const auto& line : Scenario::ReadLines(recording))
        if (line.contains("dt"))
            deltas.push_back(line["dt"].get<double>());
    return deltas;
}

// The chain is script, window run, recording, headless replay. The replay is checked twice: its
// trace against the window's trace, and the recording it makes of itself against the one it was
// fed.
TEST(Replay, AGameRecordedInTheWindowReplaysHeadlessFrameForFrame) {
    const fs::path dir = Scenario::FreshFolder("replay-window");
    // The save starts the game on the third level; the replay starts there too, from the recording.
    fs::create_directories(dir / "window");
    // The save is JSON inside a JSON string, hence the escaped quotes. CurrentLevel counts from 0,
    // so 2 is the "Level3" looked for in the trace below. Only the window's folder gets this file;
    // the replay runs in another one and can learn the level from the recording alone.
    Scenario::WriteText(dir / "window" / "prefs.json",
                        R"({"GameSave": "{\"CurrentLevel\":2,\"CurrentViewLevel\":2,\"BossBeatedRecord\":4}"})");
    // Taps and a drag on the real window, the boss killed, a phone's screen, a trip to the
    // background and back, and a quit.
    std::string script = R"({"frame":20,"pointer":"down","x":270,"y":300})" "\n";
    // Each frame moves the pointer 7 to the right of the last. Frame 39 gives 270 + 7 * 19 = 403,
    // the place where the pointer goes up at frame 40 and the value searched for in the recording
    // below.
    for (int f = 21; f < 40; ++f)
        script += R"({"frame":)" + std::to_string(f) + R"(,"pointer":"move","x":)" + std::to_string(270 + 7 * (f - 20)) +
                  R"(,"y":310.5})" "\n";
    script += R"({"frame":40,"pointer":"up","x":403,"y":310.5})" "\n"
              R"({"frame":45,"screen":[720,1280],"safeArea":[0,60,720,1160]})" "\n"
              R"({"frame":50,"pointer":"down","x":100,"y":100})" "\n"
              R"({"frame":51,"pointer":"up","x":100,"y":100})" "\n"
              R"({"frame":110,"key":"W"})" "\n"
              R"({"frame":150,"pause":true})" "\n"
              R"({"frame":170,"pause":false})" "\n"
              R"({"frame":260,"key":"L"})" "\n"
              R"({"frame":300,"quit":true})" "\n";
    Scenario::WriteText(dir / "taps.jsonl", script);

    // Without --headless and --dt the run takes the window's path with real frame times; the two
    // SDL drivers only spare it a display and a sound device. There is no --frames either: the
    // quit at frame 300 of the script ends it.
    const std::string window = "env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " + std::string(QB_BINARY) +
                               " --auto-ready --data-dir " + Quoted(dir / "window") + " --input " +
                               Quoted(dir / "taps.jsonl") + " --trace " + Quoted(dir / "window.trace") +
                               " --record " + Quoted(dir / "game.rec") + " >" + Quoted(dir / "window.log") + " 2>&1";
    const int status = std::system(window.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << Scenario::ReadText(dir / "window.log");

    // The --auto-ready of the first run is left out on purpose, as are a level and a frame count:
    // all of them have to come from the recording.
    const std::string replay = "--headless --data-dir " + Quoted(dir / "replay") + " --input " +
                               Quoted(dir / "game.rec") + " --trace " + Quoted(dir / "replay.trace") +
                               " --record " + Quoted(dir / "again.rec");
    ASSERT_EQ(Scenario::Run(replay, dir / "replay.log"), 0) << Scenario::ReadText(dir / "replay.log");

    const std::string recorded = Scenario::ReadText(dir / "window.trace");
    EXPECT_EQ(Scenario::ReadText(dir / "replay.trace"), recorded);
    EXPECT_EQ(Scenario::ReadText(dir / "again.rec"), Scenario::ReadText(dir / "game.rec"))
        << "the replay's own recording is the recording it replayed: the same frames, deltas and input";

    // What makes the comparison worth something: real frame times, the save's level, a fight.
    const std::vector<double> deltas = Deltas(dir / "game.rec");
    // Frames count from 0 and the quit at frame 300 comes before that frame runs, so frames 0 to
    // 299 leave 300 deltas. The paused frames 150 to 169 count too.
    EXPECT_EQ(deltas.size(), 300u);
    // A fixed time step would leave a single value in the set, and the equal traces would then say
    // nothing about uneven frames.
    EXPECT_GT(std::set<double>(deltas.begin(), deltas.end()).size(), 10u) << "the window's frame times vary";
    EXPECT_NE(recorded.find(R"("signal":"CurrentLevel","value":"Level3")"), std::string::npos) << recorded;
    // Where the fight stands at the key depends on the machine's pace; that a fight was fought and
    // ended does not.
    EXPECT_NE(recorded.find(R"("signal":"LevelSceneStart")"), std::string::npos) << recorded;
    EXPECT_TRUE(recorded.find(R"("signal":"BossDead")") != std::string::npos ||
                recorded.find(R"("signal":"PlayerDead")") != std::string::npos)
        << recorded;
    const std::string rec = Scenario::ReadText(dir / "game.rec");
    // The recording writes input in its own form, not as a copy of the script: the key line gains
    // a "state" and the screen line a "dpi". The screen text stops before the dpi's value, so the
    // test does not depend on it.
    for (const char* line : {R"({"frame":45,"screen":[720,1280],"safeArea":[0,60,720,1160],"dpi":)",
                             R"({"frame":150,"pause":true})", R"({"frame":170,"pause":false})",
                             R"({"frame":39,"pointer":"move","x":403,"y":310.5})", R"({"frame":110,"key":"W","state":"down"})",
                             R"({"frame":300,"quit":true})"})
        EXPECT_NE(rec.find(line), std::string::npos) << line;
    EXPECT_NE(rec.find(R"("save":{"GameSave":)"), std::string::npos) << rec.substr(0, rec.find('\n'));
}

TEST(Replay, ARecordingCutOffMidLineByAKillReplaysUpToItsLastWholeLine) {
    const fs::path dir = Scenario::FreshFolder("replay-killed");
    // One key for each outcome: W at frame 150 wins and L at frame 400 loses, which gives the
    // PlayerDead that is looked for at the end.
    Scenario::WriteText(dir / "keys.jsonl", R"({"frame":150,"key":"W"})" "\n" R"({"frame":400,"key":"L"})" "\n");
    const pid_t game = Scenario::Start({"--headless", "--auto-ready", "--seed", "11", "--data-dir", (dir / "data").string(),
                                        "--input", (dir / "keys.jsonl").string(), "--trace",
                                        (dir / "game.trace").string(), "--record", (dir / "game.rec").string()},
                                       dir / "game.log");
    // No --frames is given, so the game runs until killed. Frame 700 lies well after the last key
    // at 400, so both keys are in the recording by then.
    ASSERT_TRUE(Scenario::WaitForText(dir / "game.rec", R"({"frame":700,"dt")", game))
        << Scenario::ReadText(dir / "game.log");
    ::kill(game, SIGKILL);
    // The -1 tells that the game died of the signal; an exit code here would mean it ended by
    // itself before the kill.
    EXPECT_EQ(Scenario::Finish(game), -1);

    // The kill came in the middle of a line.
    std::string text = Scenario::ReadText(dir / "game.rec");
    // Needed before back(), which is undefined on an empty string.
    ASSERT_FALSE(text.empty());
    // With the final newline left in, rfind would stop at it and the last line would seem empty,
    // leaving nothing to cut.
    if (text.back() == '\n')
        text.pop_back();
    const size_t lastLine = text.rfind('\n') + 1;
    // Keeps all whole lines and the first half of the last one: of 40 characters 20 stay, without
    // the closing brace, so the rest is no valid JSON.
    text.resize(lastLine + (text.size() - lastLine) / 2);
    Scenario::WriteText(dir / "game.rec", text);
    int64_t lastFrame = -1;
    {
        // Only the part before the cut line is read, as parse would throw on the broken half.
        std::istringstream in(text.substr(0, lastLine));
        std::string line;
        while (std::getline(in, line))
            if (line.find("\"dt\"") != std::string::npos)
                lastFrame = nlohmann::json::parse(line)["frame"].get<int64_t>();
    }
    ASSERT_GE(lastFrame, 700);

    ASSERT_EQ(Scenario::Run("--headless --data-dir " + Quoted(dir / "replay") + " --input " +
                                Quoted(dir / "game.rec") + " --trace " + Quoted(dir / "replay.trace"),
                            dir / "replay.log"),
              0)
        << Scenario::ReadText(dir / "replay.log");
    const std::string log = Scenario::ReadText(dir / "replay.log");
    const int cutLine = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
    EXPECT_NE(log.find((dir / "game.rec").string() + ":" + std::to_string(cutLine) +
                       ": the recording ends in the middle of this line"),
              std::string::npos)
        << log;

    // Frame for frame up to the last whole frame; the game was killed after it, the replay quits.
    auto upTo = [&](const fs::path& file) {
        // Keeps what lies strictly before the last whole frame. That frame is left out because the
        // two runs end differently there, one by a kill and one by a quit.
        std::vector<nlohmann::json> lines;
        for (auto& line : Scenario::ReadLines(file))
            if (line["frame"].get<int64_t>() < lastFrame)
                lines.push_back(line);
        return lines;
    };
    const auto original = upTo(dir / "game.trace"), replayed = upTo(dir / "replay.trace");
    EXPECT_EQ(replayed, original);
    // Two empty lists would be equal as well, so the comparison counts only with enough lines in
    // it.
    EXPECT_GT(original.size(), 20u);
    EXPECT_NE(Scenario::ReadText(dir / "game.trace").find(R"("signal":"PlayerDead")"), std::string::npos);
}

TEST(Replay, ARecordingTheReplayCannotFollowIsAClearErrorWithExitCodeTwo) {
    const fs::path dir = Scenario::FreshFolder("replay-refused");
    // A real recording to break.
    ASSERT_EQ(Scenario::Run("--headless --frames 30 --seed 4 --data-dir " + Quoted(dir / "data") + " --record " +
                                Quoted(dir / "good.rec"),
                            dir / "good.log"),
              0)
        << Scenario::ReadText(dir / "good.log");
    const std::string good = Scenario::ReadText(dir / "good.rec");
    std::vector<std::string> lines;
    {
        std::istringstream in(good);
        std::string line;
        while (std::getline(in, line))
            lines.push_back(line);
    }
    // A header and 30 frames make at least 31 lines, so the indices up to 11 replaced below exist.
    ASSERT_GT(lines.size(), 30u);
    // Copies the good recording with one line exchanged. The index counts from 0 while the
    // program's messages count lines from 1, so with(5, ...) is reported as ":6:".
    auto with = [&](size_t at, const std::string& replacement) {
        std::string text;
        for (size_t i = 0; i < lines.size(); ++i)
            text += (i == at ? replacement : lines[i]) + "\n";
        return text;
    };
    std::string otherVersion = lines[0];
    // The 11 characters are the key, the colon and the opening quote of the value. The real
    // version stays behind the new prefix, so the result is longer than it and differs from it
    // whatever the current version is.
    otherVersion.replace(otherVersion.find("\"version\":\""), 11, "\"version\":\"0.0.9-");

    // The first five cases damage one line and expect its number in the message. The last two use
    // the intact recording with a flag that contradicts it, so the message names the flag.
    const struct {
        std::string Text;
        std::string Flags;
        std::string Says;
    } cases[] = {
        {with(0, otherVersion), "", ":1: the recording was made by version 0.0.9-"},
        {with(5, R"({"frame":3,"dt":0.016,"vibrate":true})"), "", ":6: unknown field 'vibrate' in a 'dt' line"},
        {with(7, R"({"frame":5,"tilt":[0,1]})"), "", ":8: a line needs a 'key', 'pointer', 'dt', 'pause', 'screen' or 'quit'"},
        {with(9, "{\"frame\":7,\"dt\":0.0"), "", ":10: not valid JSON"},
        {with(11, R"({"frame":"9","dt":0.016})"), "", ":12: field 'frame' must be a whole number"},
        {good, "--seed 5", "--seed 5 differs from the seed 4 of the recording"},
        {good, "--auto-ready", "--auto-ready was not given to the game of the recording"},
    };
    int n = 0;
    for (const auto& c : cases) {
        // The increment happens here, and the log's name below reads the same number, so bad1.rec
        // goes with bad1.log. Separate files keep each case's message apart.
        const fs::path file = dir / ("bad" + std::to_string(++n) + ".rec");
        Scenario::WriteText(file, c.Text);
        const fs::path log = dir / ("bad" + std::to_string(n) + ".log");
        EXPECT_EQ(Scenario::Run("--headless --data-dir " + Quoted(dir / "replay") + " --input " + Quoted(file) +
                                    " " + c.Flags,
                                log),
                  2)
            << c.Says;
        const std::string said = Scenario::ReadText(log);
        EXPECT_NE(said.find(file.string()), std::string::npos) << "names the file: " << said;
        EXPECT_NE(said.find(c.Says), std::string::npos) << "expected '" << c.Says << "' in " << said;
    }
}

TEST(Replay, AReplayStartsFromTheRecordedSaveAndRemoteSettingsAndLeavesThePlayersAlone) {
    using namespace Tovarin::Quellbrand;
    const fs::path dir = Scenario::FreshFolder("replay-start");
    fs::create_directories(dir / "data");
    // The player's folder and the recording disagree on purpose: level 0 against 2, music volume
    // 0.9 against 0.3. Each value read below thus tells which of the two it came from.
    const std::string playersSave = R"({"GameSave": "{\"CurrentLevel\":0}"})";
    Scenario::WriteText(dir / "data" / "prefs.json", playersSave);
    Scenario::WriteText(dir / "data" / "remote_settings.json", R"({"Audio.MusicVolume": 0.9})");
    // Written by hand, but with the running program's own version, since a recording of another
    // version is refused.
    Scenario::WriteText(dir / "game.rec",
                        R"({"recording":"Quellbrand","version":")" + App::GameVersion() +
                            R"(","seed":8,"save":{"GameSave":"{\"CurrentLevel\":2}"},"remoteSettings":{"Audio.MusicVolume":0.3}})"
                            "\n"
                            R"({"frame":0,"dt":0.02})"
                            "\n"
                            R"({"frame":1,"dt":0.02})"
                            "\n"
                            R"({"frame":2,"quit":true})"
                            "\n");
    App::Options options;
    options.Headless = true;
    options.DataDir = (dir / "data").string();
    options.InputFile = (dir / "game.rec").string();
    fs::path remoteFile;
    {
        // The inner block ends the application before the files are checked, as the temporary
        // settings file goes only with it.
        App::Application app(options);
        ASSERT_TRUE(app.Initialize());
        // Plain input scripts come through the same option, so the program has to tell by the file
        // itself that this is a recording.
        EXPECT_TRUE(app.IsReplayingRecording());
        // Fetched while the application lives, because the path is needed after it is gone to see
        // that the file went too.
        remoteFile = Engine::RemoteConfig::SourceFile();
        EXPECT_NE(remoteFile, dir / "data" / "remote_settings.json");
        app.Step(); // the settings manager comes with the start-up scene
        EXPECT_FLOAT_EQ(Tovarin::Core::SettingSystem::SettingsManager::GetFloat("Audio.MusicVolume", -1), 0.3f);
        EXPECT_EQ(app.World().Storage().GetString("GameSave", ""), R"({"CurrentLevel":2})");
        // Goes on from the Step above, which used up frame 0. Frame 1 is left, then the quit at
        // frame 2. FrameCount starts at 0, so two frames leave it at 1.
        EXPECT_EQ(app.RunHeadless(), 0);
        EXPECT_EQ(app.World().GetClock().FrameCount, 1) << "the two recorded frames, then the quit";
    }
    EXPECT_FALSE(fs::exists(remoteFile)) << "the replay's copy of the remote settings goes with it";
    EXPECT_EQ(Scenario::ReadText(dir / "data" / "prefs.json"), playersSave) << "the player's save is left alone";
    Engine::RemoteConfig::Reset();
}

TEST(Replay, RecordNeedsAFileOfItsOwnThatCanBeWritten) {
    const fs::path dir = Scenario::FreshFolder("record-flags");
    const struct {
        std::string Flags;
        std::string Says;
    } cases[] = {
        {"--record", "--record needs a file"},
        {"--record " + Quoted(dir / "t.jsonl") + " --trace " + Quoted(dir / "t.jsonl"),
         "--record needs a file of its own, not the one of --trace"},
        {"--record " + Quoted(dir / "missing" / "r.jsonl"),
         "--record " + (dir / "missing" / "r.jsonl").string() + " cannot be written: No such file or directory"},
    };
    for (const auto& c : cases) {
        // The flags stand last so that the bare --record of the first case has no argument after
        // it to take for its file. A run accepted by mistake ends after 5 frames and fails on the
        // exit code.
        EXPECT_EQ(Scenario::Run("--headless --frames 5 --data-dir " + Quoted(dir / "data") + " " + c.Flags, dir / "run.log"), 2)
            << c.Flags;
        const std::string said = Scenario::ReadText(dir / "run.log");
        EXPECT_NE(said.find(c.Says), std::string::npos) << "expected '" << c.Says << "' in " << said;
    }
}

} // namespace
