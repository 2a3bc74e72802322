// Reading recordings: what a replay takes from them, and the lines it refuses, each named by the
// file, the line and the field.
#include "app/ScriptedInput.h"

#include "app/Recording.h"
#include "engine/log/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Tovarin::Quellbrand::App;

std::string Header(const std::string& version = GameVersion()) {
    return R"({"recording":"Quellbrand","version":")" + version + R"(","seed":9,"autoReady":true,"save":{"k":"v"}})" +
           "\n";
}

// A short recorded game: three frames, a tap, a pause and back, a key held over a frame.
const std::string Body = R"({"frame":0,"screen":[540,960],"safeArea":[0,0,540,960]}
{"frame":0,"dt":3.066e-06}
{"frame":1,"dt":0.035765007}
{"frame":1,"pointer":"down","x":270.5,"y":400}
{"frame":1,"key":"W","state":"down"}
{"frame":2,"pause":true}
{"frame":2,"screen":[960,540],"safeArea":[40,0,880,540],"dpi":401.5}
{"frame":2,"pause":false}
{"frame":2,"dt":0.016770214}
{"frame":2,"pointer":"up","x":270.5,"y":400}
{"frame":2,"key":"W","state":"up"}
{"frame":3,"quit":true}
)";

TEST(Recording, AReplayTakesItsDeltasControlsInputAndEnd) {
    ScriptedInput input;
    std::string error;
    ASSERT_TRUE(input.Parse(Header() + Body, "rec.jsonl", error)) << error;
    ASSERT_TRUE(input.Header().has_value());
    EXPECT_EQ(input.Header()->Seed, 9u);
    EXPECT_TRUE(input.Header()->AutoReady);
    EXPECT_EQ(input.Header()->Save.at("k"), "v");

    // Exact comparison is meant here. The recorded digits, read and narrowed to a float, must give
    // the same value as the literal.
    EXPECT_EQ(input.DeltaAt(0), 3.066e-06f);
    EXPECT_EQ(input.DeltaAt(1), 0.035765007f);
    EXPECT_EQ(input.DeltaAt(2), 0.016770214f);
    // Frame 3 has just the quit line, so it has no delta. The end is thus the first frame that is
    // not played: frames 0, 1 and 2 run, and then the game stops.
    EXPECT_FALSE(input.DeltaAt(3).has_value());
    EXPECT_EQ(input.EndFrame(), 3);

    // The controls of a frame come as a begin and end pair. All three belong to frame 2, and their
    // order carries meaning: the screen changed while the game was paused.
    auto [c, end] = input.ControlsAt(2);
    ASSERT_EQ(end - c, 3) << "pause, screen, back, in the file's order";
    EXPECT_EQ(c[0].What, ScriptedInput::Control::Kind::Pause);
    EXPECT_TRUE(c[0].IsPaused);
    EXPECT_EQ(c[1].What, ScriptedInput::Control::Kind::Screen);
    EXPECT_EQ(c[1].Width, 960);
    // A screen line brings its size, safe area and density together, here after the device was
    // turned from 540 by 960 to 960 by 540.
    EXPECT_EQ(c[1].SafeArea, (Engine::Rect{40, 0, 880, 540}));
    EXPECT_EQ(c[1].Dpi, 401.5f);
    EXPECT_FALSE(input.ControlsAt(0).first->Dpi.has_value()) << "a screen line without one keeps the density";
    EXPECT_FALSE(c[2].IsPaused);

    // The key stays down from its down line to its up line, not one frame as a script's key does.
    Engine::InputState state;
    // Frames are polled one after another from 0, as a game does it, because presses and releases
    // show up as changes from one frame to the next.
    for (int64_t frame = 0; frame < 3; ++frame) {
        state.BeginFrame();
        input.Poll(frame, state);
        if (frame == 1) {
            EXPECT_TRUE(state.PointerPressed());
            EXPECT_EQ(state.PointerPosition(), (Engine::Vector2{270.5f, 400}));
            EXPECT_TRUE(state.GetKeyDown(Engine::KeyCode::W));
        }
        if (frame == 2) {
            EXPECT_TRUE(state.PointerReleased());
            EXPECT_TRUE(state.GetKeyUp(Engine::KeyCode::W));
        }
    }
}

TEST(Recording, WhatAReplayCannotFollowIsRefusedNamingTheLineAndField) {
    // Kept in a variable since one row appends it a second time, to show that a header in the
    // middle of a file is refused.
    const std::string h = Header();
    // Deltas in a recording must start at frame 0 and go up by one, without gaps or repeats, and
    // no line may step back to an earlier frame or follow the quit. The rows with version "x"
    // expect a complaint about a field, so the fields are checked before the version is compared.
    // Input beyond the last delta is reported without a line number: a delta for its frame could
    // still have followed until the file ended.
    const struct {
        std::string Text;
        const char* Says;
    } cases[] = {
        {Header("0.0-other") + Body, "rec.jsonl:1: the recording was made by version 0.0-other of the game"},
        {R"({"recording":"Other","version":"0.1","seed":1})" "\n", "rec.jsonl:1: field 'recording'"},
        {R"({"recording":"Quellbrand","seed":1})" "\n", "rec.jsonl:1: field 'version'"},
        {R"({"recording":"Quellbrand","version":"x","seed":-1})" "\n", "rec.jsonl:1: field 'seed'"},
        {R"({"recording":"Quellbrand","version":"x","seed":1,"save":{"a":1}})" "\n", "rec.jsonl:1: field 'save'"},
        {R"({"recording":"Quellbrand","version":"x","seed":1,"colour":1})" "\n",
         "rec.jsonl:1: unknown field 'colour' in the recording's first line"},
        {R"({"recording":"Quellbrand","version":")" + GameVersion() + R"(","seed":1,"from":120})" "\n",
         "rec.jsonl:1: the recording begins at frame 120"},
        {h + R"({"frame":0,"dt":0.01})" "\n" + h, "rec.jsonl:3: a recording's first line ('recording') can only"},
        {h + R"({"frame":0,"dt":0.01,"x":3})" "\n", "rec.jsonl:2: unknown field 'x' in a 'dt' line"},
        {h + R"({"frame":0,"dt":-1})" "\n", "rec.jsonl:2: field 'dt' must be seconds from 0 to 3600"},
        {h + R"({"frame":0,"dt":0.01})" "\n" R"({"frame":2,"dt":0.01})" "\n",
         "rec.jsonl:3: the delta of frame 2 where frame 1's was due"},
        {h + R"({"frame":0,"dt":0.01})" "\n" R"({"frame":0,"dt":0.01})" "\n", "rec.jsonl:3: frame 0 already has its delta"},
        {h + R"({"frame":1,"dt":0.01})" "\n", "rec.jsonl:2: the delta of frame 1 where frame 0's was due"},
        {h + R"({"frame":0,"dt":0.01})" "\n" R"({"frame":1,"dt":0.01})" "\n" R"({"frame":0,"key":"W"})" "\n",
         "rec.jsonl:4: frame 0 comes after frame 1"},
        {h + R"({"frame":0,"dt":0.01})" "\n" R"({"frame":1,"quit":true})" "\n" R"({"frame":1,"key":"W"})" "\n",
         "rec.jsonl:4: a line after the recording's quit line"},
        {h + R"({"frame":0,"dt":0.01})" "\n" R"({"frame":1,"pointer":"down","x":1,"y":2})" "\n",
         "rec.jsonl: input for frame 1 comes after the recording's last frame (0)"},
        {h + R"({"frame":0,"dt":0.01})" "\n" R"({"frame":0,"key":"W","state":"held"})" "\n",
         "rec.jsonl:3: field 'state' must be \"down\" or \"up\""},
        {h + R"({"frame":0,"screen":[0,960]})" "\n", "rec.jsonl:2: field 'screen' must be [WIDTH, HEIGHT]"},
        {h + R"({"frame":0,"screen":[540,960],"safeArea":[0,0,540]})" "\n", "rec.jsonl:2: field 'safeArea'"},
        {h + R"({"frame":0,"screen":[540,960],"dpi":0})" "\n", "rec.jsonl:2: field 'dpi' must be pixels per inch"},
        {h + R"({"frame":0,"pause":1})" "\n", "rec.jsonl:2: field 'pause' must be true"},
        {h + R"({"frame":0,"quit":false})" "\n", "rec.jsonl:2: field 'quit' must be true"},
        {h + R"({"frame":0,"dt":0.01,"pause":true})" "\n", "rec.jsonl:2: a line is one thing; this one has both 'dt' and 'pause'"},
        {h + R"({"frame":0,"rumble":true})" "\n", "rec.jsonl:2: a line needs a 'key', 'pointer', 'dt', 'pause', 'screen' or 'quit' field"},
        // A broken line inside the file is no cut-off end: the replay would skip what it held.
        {h + R"({"frame":0,"dt":0.0)" "\n" R"({"frame":1,"dt":0.01})" "\n", "rec.jsonl:2: not valid JSON"},
    };
    for (const auto& c : cases) {
        // A new input and an empty error for each row, so that no row can pass on what the one
        // before it left.
        ScriptedInput input;
        std::string error;
        EXPECT_FALSE(input.Parse(c.Text, "rec.jsonl", error)) << c.Says;
        // Just a part of the message is looked for, but it includes the file and, where one is
        // known, the line, so a refusal for another reason does not pass.
        EXPECT_NE(error.find(c.Says), std::string::npos) << "expected '" << c.Says << "', got '" << error << "'";
    }
}

TEST(Recording, ALastLineCutOffByAKillIsLeftOutWithAWarning) {
    Engine::LogCapture log;
    const std::string whole = Header() + R"({"frame":0,"dt":0.01})" "\n" R"({"frame":1,"dt":0.02})" "\n";
    // The cuts fall inside a number, inside a string and right after the opening brace. None ends
    // in a newline, as happens when a write stops midway.
    for (const std::string cut : {R"({"frame":2,"dt":0.0)", R"({"frame":1,"pointer":"do)", "{"}) {
        // The capture is shared by all rounds. Without clearing it, the first round's warning
        // would satisfy the check in the later ones.
        log.Clear();
        ScriptedInput input;
        std::string error;
        ASSERT_TRUE(input.Parse(whole + cut, "rec.jsonl", error)) << error;
        EXPECT_EQ(input.EndFrame(), 2) << "the frames before the cut line are replayed";
        // One of the cuts is a pointer line for frame 1, a frame that is played; nothing of such a
        // half line may turn into an event.
        EXPECT_TRUE(input.Events().empty());
        EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "rec.jsonl:4: the recording ends in the middle of this line"))
            << cut;
    }
    // A plain input script has no recorded game to be cut off from: its broken last line is an error.
    ScriptedInput script;
    std::string error;
    EXPECT_FALSE(script.Parse(R"({"frame":1,"key":"W"})" "\n" R"({"frame":2,"ke)", "in.jsonl", error));
    EXPECT_NE(error.find("in.jsonl:2: not valid JSON"), std::string::npos) << error;
}

TEST(Recording, APlainScriptMayGiveDeltasPausesAndAQuit) {
    ScriptedInput input;
    std::string error;
    // The rules for a recording's lines do not hold without a header: frame 3 may stand after
    // frame 9, and a single delta may be given for frame 5 with none before it. In a recording
    // both would be refused.
    ASSERT_TRUE(input.Parse(R"({"frame":5,"dt":0.25})" "\n" R"({"frame":9,"pause":true})" "\n"
                            R"({"frame":3,"key":"L"})" "\n" R"({"frame":40,"quit":true})" "\n",
                            "in.jsonl", error))
        << error;
    EXPECT_FALSE(input.Header().has_value());
    EXPECT_EQ(input.DeltaAt(5), 0.25f);
    EXPECT_FALSE(input.DeltaAt(4).has_value()) << "other frames keep the run's own delta";
    // The quit line alone sets the end here. The one delta, for frame 5, does not make the script
    // end at 6, as it would in a recording.
    EXPECT_EQ(input.EndFrame(), 40);
    EXPECT_EQ(input.ControlsAt(9).second - input.ControlsAt(9).first, 1);

    ScriptedInput open;
    // The error string still belongs to the first parse; a successful one leaves nothing that the
    // test needs from it.
    ASSERT_TRUE(open.Parse(R"({"frame":3,"key":"L"})" "\n", "in.jsonl", error)) << error;
    EXPECT_FALSE(open.EndFrame().has_value()) << "a script without a quit leaves the end to --frames";
}

} // namespace
