// The recorder: what it writes reads back as the same game, a crash leaves whole lines, a file that
// cannot be written ends the recording and not the game, and a recording kept in memory stays
// within its bound.
#include "app/Recorder.h"

#include "app/ScriptedInput.h"
#include "engine/log/Log.h"
#include "engine/platform/Screen.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace Tovarin::Quellbrand::App;
namespace fs = std::filesystem;

// The folder is shared and is not emptied; the process id in the name keeps the files of different
// runs apart. Because of that id, a forked child calling this would get another path than its
// parent.
fs::path TempFile(const std::string& name) {
    const char* root = std::getenv("QB_TEST_TMP");
    fs::path dir = fs::path(root ? root : fs::temp_directory_path().string()) / "recorder";
    fs::create_directories(dir);
    return dir / (name + "-" + std::to_string(::getpid()) + ".jsonl");
}

std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The version has to be the running game's own, because a replay refuses a recording made by
// another one.
RecordingHeader Header() {
    RecordingHeader h;
    h.Version = GameVersion();
    h.Seed = 77;
    h.Save = {{"BossBeatedRecord", "3"}};
    return h;
}

// Plays `frames` frames of a script through the recorder the way the application does: the frame's
// line, then the input as the world polls it.
void Play(Recorder& recorder, ScriptedInput& script, const std::vector<float>& deltas) {
    // The wrapper sits between the script and the input state: polling it fills the state from the
    // script and lets the recorder write down what changed.
    RecordedInput input(recorder, script);
    Engine::InputState state;
    for (size_t frame = 0; frame < deltas.size(); ++frame) {
        recorder.Frame(static_cast<int64_t>(frame), deltas[frame]);
        state.BeginFrame();
        input.Poll(static_cast<int64_t>(frame), state);
    }
}

// The fractions .25 and .125 are exact in binary, so positions can be compared with == after the
// trip through text. The key has no state field, which makes it a tap of one frame: down in frame
// 3 and up in frame 4.
const char* Script = R"({"frame":1,"pointer":"down","x":10.25,"y":20})"
                     "\n"
                     R"({"frame":1,"pointer":"down","x":11,"y":20})"
                     "\n"
                     R"({"frame":2,"pointer":"move","x":11,"y":20})"
                     "\n"
                     R"({"frame":2,"pointer":"move","x":12.125,"y":21})"
                     "\n"
                     R"({"frame":3,"pointer":"up","x":12.125,"y":21})"
                     "\n"
                     R"({"frame":3,"key":"W"})"
                     "\n";

TEST(Recorder, WhatItWritesReadsBackAsTheSameFramesInputAndEnd) {
    // The screen is shared by the whole program and this test changes its size. It is reset here
    // as well as at the end, since an assertion that fails on the way leaves the test before the
    // last reset.
    Engine::Screen::Reset();
    ScriptedInput script;
    std::string error;
    ASSERT_TRUE(script.Parse(Script, "in.jsonl", error)) << error;
    const fs::path file = TempFile("round-trip");
    auto recorder = Recorder::ToFile(file.string(), error);
    ASSERT_NE(recorder, nullptr) << error;
    recorder->Begin(Header());
    // Five deltas make frames 0 to 4, and the quit then comes at frame 5. Values such as 3.066e-06
    // and 1/60 have no exact float, so the comparison below holds only if enough digits were
    // written.
    const std::vector<float> deltas = {3.066e-06f, 0.9214927f, 1.0f / 60, 1.0f / 60, 0.0191f};
    Play(*recorder, script, deltas);
    // Screen() is given nothing but the frame and takes the size from the engine's screen, so the
    // new size has to be set before it is called.
    Engine::Screen::SetResolution(960, 540);
    recorder->Screen(5);
    recorder->Pause(5, true);
    recorder->Pause(5, false);
    recorder->Quit(5);
    recorder->Quit(6); // a second quit (an application quitting twice) adds nothing

    ScriptedInput replay;
    ASSERT_TRUE(replay.Parse(ReadText(file), file.string(), error)) << error << "\n" << ReadText(file);
    ASSERT_TRUE(replay.Header().has_value());
    EXPECT_EQ(replay.Header()->Seed, 77u);
    EXPECT_EQ(replay.Header()->Save.at("BossBeatedRecord"), "3");
    for (size_t f = 0; f < deltas.size(); ++f)
        EXPECT_EQ(replay.DeltaAt(static_cast<int64_t>(f)), deltas[f]) << "frame " << f;
    EXPECT_EQ(replay.EndFrame(), 5);

    // Only what changed the input is kept: the second press is a move, the move to where the
    // pointer already was is left out, the key is down in its frame and up in the next.
    using K = ScriptedInput::Kind;
    const struct {
        int64_t Frame;
        K What;
        Engine::Vector2 At;
    } expected[] = {
        {1, K::PointerDown, {10.25f, 20}}, {1, K::PointerMove, {11, 20}}, {2, K::PointerMove, {12.125f, 21}},
        {3, K::PointerUp, {12.125f, 21}},  {3, K::KeyDown, {0, 0}},       {4, K::KeyUp, {0, 0}},
    };
    // The loop below indexes the replay's events by the expected rows, so a different count must
    // end the test here.
    ASSERT_EQ(replay.Events().size(), std::size(expected)) << ReadText(file);
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(replay.Events()[i].Frame, expected[i].Frame) << i;
        EXPECT_EQ(replay.Events()[i].What, expected[i].What) << i;
        // Key events have no place on the screen; the {0, 0} in their rows is a filler and is not
        // compared.
        if (expected[i].What != K::KeyDown && expected[i].What != K::KeyUp) {
            EXPECT_EQ(replay.Events()[i].Position, expected[i].At) << i;
        }
    }
    auto [c, end] = replay.ControlsAt(5);
    ASSERT_EQ(end - c, 4) << "the first screen at frame 0, then at 5 the new screen, the pause and back, and the quit";
    EXPECT_EQ(c[0].What, ScriptedInput::Control::Kind::Screen);
    EXPECT_EQ(c[0].Width, 960);
    EXPECT_EQ(c[0].Dpi, Engine::Screen::Dpi());
    EXPECT_EQ(c[3].What, ScriptedInput::Control::Kind::Quit);
    EXPECT_EQ(replay.ControlsAt(0).second - replay.ControlsAt(0).first, 1) << "the screen the game started with";
    Engine::Screen::Reset();
}

TEST(Recorder, ACrashWritesOutTheBufferInWholeLines) {
    // The path is made before the fork because it contains the process id: made afterwards, parent
    // and child would each have a different file.
    const fs::path file = TempFile("crash");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::string error;
        auto recorder = Recorder::ToFile(file.string(), error);
        // _exit leaves the child without running the test program's exit handlers a second time.
        // The parent then sees a normal exit instead of a signal, and WIFSIGNALED fails.
        if (!recorder)
            ::_exit(10);
        recorder->Begin(Header());
        // Fewer frames than a flush waits for: all of them are in the buffer when the crash comes.
        for (int64_t frame = 0; frame < 20; ++frame)
            recorder->Frame(frame, 0.016f);
        // abort() runs no destructors, so the lines can reach the file only through what the
        // recorder does when the signal arrives, not through an orderly close.
        std::abort();
    }
    int status = 0;
    // Waiting comes before reading: until the child has ended, its buffer may not be in the file
    // yet.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the crash still ends the program";
    EXPECT_EQ(WTERMSIG(status), SIGABRT);

    const std::string text = ReadText(file);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    ScriptedInput replay;
    std::string error;
    // Installed before Parse so that it catches the warning. The child never got to record a quit,
    // which a replay accepts but mentions.
    Engine::LogCapture log;
    ASSERT_TRUE(replay.Parse(text, file.string(), error)) << error;
    EXPECT_EQ(replay.EndFrame(), 20) << "every frame before the crash";
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "has no quit line"));
}

TEST(Recorder, AFileThatCannotBeWrittenEndsTheRecordingWithOneWarning) {
    std::string error;
    EXPECT_EQ(Recorder::ToFile("/nonexistent-folder/rec.jsonl", error), nullptr);
    EXPECT_NE(error.find("No such file"), std::string::npos) << error;

    // The skip leaves the test at once, so the missing-folder check stands above it and runs on
    // every platform.
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    Engine::LogCapture log;
    // /dev/full can be opened, but writes to it fail for lack of space. The recorder is therefore
    // created without an error and the failure comes later, in the middle of the game.
    auto recorder = Recorder::ToFile("/dev/full", error);
    ASSERT_NE(recorder, nullptr) << error;
    recorder->Begin(Header());
    // The calls go on as a running game would make them, with no result to check. A count of
    // exactly 1 means that the later frames and the quit do not warn again.
    for (int64_t frame = 0; frame < 200; ++frame)
        recorder->Frame(frame, 0.016f);
    recorder->Quit(200);
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "The recording /dev/full cannot be written"), 1);
}

TEST(Recorder, InMemoryItKeepsTheLatestPartAndSaysWhereItBegins) {
    auto recorder = Recorder::InMemory(128 * 1024);
    recorder->Begin(Header());
    const fs::path early = TempFile("memory-early"), late = TempFile("memory-late");
    std::string error;
    for (int64_t frame = 0; frame < 100; ++frame)
        recorder->Frame(frame, 0.016f);
    ASSERT_TRUE(recorder->SaveCopy(early, error)) << error;
    ScriptedInput replay;
    ASSERT_TRUE(replay.Parse(ReadText(early), early.string(), error)) << error;
    EXPECT_EQ(replay.EndFrame(), 100) << "a short game is all there";

    // Enough frames to overrun the bound many times: a line like {"frame":10000,"dt":0} takes 23
    // bytes with its newline, so the 30000 frames from 10000 on need at least 690000 bytes against
    // a bound of 131072.
    for (int64_t frame = 100; frame < 40000; ++frame)
        recorder->Frame(frame, 0.016f);
    ASSERT_TRUE(recorder->SaveCopy(late, error)) << error;
    const std::string text = ReadText(late);
    // The limit of 204800 bytes lies above the 131072 asked for, because the bound is kept roughly
    // and not to the byte.
    EXPECT_LT(text.size(), 200u * 1024) << "about the bound, not the whole game";
    const auto header = nlohmann::json::parse(text.substr(0, text.find('\n')));
    ASSERT_TRUE(header.contains("from"));
    const int64_t from = header["from"].get<int64_t>();
    EXPECT_GT(from, 0);
    // The frame named in the header must have its own delta line in the text, so the number is
    // where the kept part really starts and the cut falls between lines.
    EXPECT_NE(text.find("{\"frame\":" + std::to_string(from) + ",\"dt\""), std::string::npos);
    EXPECT_NE(text.find("{\"frame\":39999,\"dt\""), std::string::npos) << "the latest frames are kept";
    ScriptedInput refused;
    EXPECT_FALSE(refused.Parse(text, late.string(), error));
    EXPECT_NE(error.find(":1: the recording begins at frame " + std::to_string(from)), std::string::npos) << error;
}

} // namespace
