// The window's flags and what the program does when it cannot have a window. Nothing here opens
// an OpenGL context.
#include "ScenarioSupport.h"

#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

using namespace Tovarin::Quellbrand::App;

namespace {

ParseResult Parse(std::vector<std::string> args) { return ParseCommandLine(args); }

TEST(WindowFlags, SizeSafeAreaAndScreenshotAreRead) {
    // The safe area is checked against the size given with it: 102 + 1700 = 1802 fits into 1920
    // rows. Against the default 540x960 the same rectangle would be too wide and be refused.
    ParseResult r = Parse({"--size", "1080x1920", "--safe-area", "0,102,1080,1700", "--fullscreen",
                           "--screenshot", "shot.png", "--at-frame", "5", "--dt", "0.02"});
    ASSERT_EQ(r.Error, "");
    EXPECT_EQ(r.Values.Width, 1080);
    EXPECT_EQ(r.Values.Height, 1920);
    // Must be an ASSERT: the next check dereferences the optional, which is undefined when it is
    // empty.
    ASSERT_TRUE(r.Values.SafeArea.has_value());
    EXPECT_EQ(*r.Values.SafeArea, (Engine::Rect{0, 102, 1080, 1700}));
    EXPECT_TRUE(r.Values.FullScreen);
    EXPECT_EQ(r.Values.ScreenshotFile, "shot.png");
    EXPECT_EQ(r.Values.AtFrame, 5);
    EXPECT_TRUE(r.Values.HasDt);

    ParseResult defaults = Parse({});
    EXPECT_EQ(defaults.Values.Width, 540);
    EXPECT_EQ(defaults.Values.Height, 960);
    EXPECT_FALSE(defaults.Values.SafeArea.has_value());
    EXPECT_FALSE(defaults.Values.HasDt) << "the window uses the real frame delta unless --dt is given";
    EXPECT_EQ(Parse({"--headless", "--size", "300x400", "--safe-area", "0,0,300,380"}).Error, "")
        << "a headless run can have the screen of a phone";
}

TEST(WindowFlags, WrongValuesAndCombinationsAreRefusedWithTheFlagsName) {
    // Each row breaks one rule. Among the safe areas, one has three numbers instead of four, one
    // has no width, one starts at row -1, and one is 600 wide while no --size is given, so the
    // default width of 540 is the limit. The last three rows hold values that are fine alone but
    // clash with the mode of the run.
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"--size", "540"}, "--size needs WIDTHxHEIGHT"},
        {{"--size", "0x960"}, "--size needs WIDTHxHEIGHT"},
        {{"--size", "540x960x2"}, "--size needs WIDTHxHEIGHT"},
        {{"--safe-area", "0,102,1125"}, "--safe-area needs X,Y,WIDTH,HEIGHT"},
        {{"--safe-area", "0,0,0,100"}, "--safe-area needs X,Y,WIDTH,HEIGHT"},
        {{"--safe-area", "0,-1,10,10"}, "--safe-area needs X,Y,WIDTH,HEIGHT"},
        {{"--safe-area", "0,0,600,100"}, "--safe-area must lie inside the screen (540x960)"},
        {{"--screenshot"}, "--screenshot needs a file"},
        {{"--screenshot", "a.png", "--at-frame", "0"}, "--at-frame needs a frame number"},
        {{"--at-frame", "3"}, "--at-frame goes with --screenshot"},
        {{"--headless", "--screenshot", "a.png"}, "--screenshot needs the renderer"},
        {{"--headless", "--fullscreen"}, "--fullscreen needs the window"},
    };
    for (const auto& [args, message] : cases) {
        ParseResult r = Parse(args);
        // The expected text may stand anywhere in the error. An accepted command line leaves the
        // error empty, so the search finds nothing and the case fails as well.
        EXPECT_NE(r.Error.find(message), std::string::npos) << "got '" << r.Error << "' for " << args.front();
    }
}

// Puts env before the program, so the change reaches only that process and not the tests that
// follow. The environment text is passed to env as it stands: "-u NAME" removes a variable and
// "NAME=value" sets one. Output and errors both go to the log; the result is the exit code, or -1
// when the status is not that of a normal exit.
int RunWithEnvironment(const std::string& environment, const std::string& arguments,
                       const std::filesystem::path& log) {
    std::string command =
        "env " + environment + " " + std::string(QB_BINARY) + " " + arguments + " >" + log.string() + " 2>&1";
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(NoWindow, WithoutADisplayOrOpenGLTheProgramSaysSoAndExitsWithCode2) {
    auto dir = Scenario::FreshFolder("no-window");
    // The frame limit matters only when the test fails: a window that opens after all closes after
    // 5 frames, and the exit code shows it instead of a test that hangs.
    const std::string args = "--data-dir " + dir.string() + " --frames 5";

    // No display at all: SDL would quietly fall back to drawing offscreen, which nobody asked for.
    EXPECT_EQ(RunWithEnvironment("-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER", args, dir / "none.log"),
              2);
    std::string log = Scenario::ReadText(dir / "none.log");
    EXPECT_NE(log.find("the window cannot open: no display"), std::string::npos) << log;
    EXPECT_NE(log.find("SDL_VIDEODRIVER=offscreen"), std::string::npos) << "the message says what would work";

    // A video driver without OpenGL.
    EXPECT_EQ(RunWithEnvironment("SDL_VIDEODRIVER=dummy", args, dir / "dummy.log"), 2);
    log = Scenario::ReadText(dir / "dummy.log");
    EXPECT_NE(log.find("no usable OpenGL"), std::string::npos) << log;
    EXPECT_EQ(log.find("Segmentation"), std::string::npos);
}

} // namespace
