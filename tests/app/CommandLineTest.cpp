// The autopilot's flags: what they set, and the wrong values and combinations refused with the
// flag's name.
#include "app/CommandLine.h"

#include <gtest/gtest.h>

using namespace Tovarin::Quellbrand::App;

namespace {

TEST(AutopilotFlags, AreReadAndTheAutopilotTapsTheButtonsItself) {
    ParseResult r = ParseCommandLine({"--headless", "--autopilot", "--levels", "5", "--start-level", "3",
                                      "--autopilot-report", "fights.json"});
    // An empty Error is how the parser says the line was accepted; the values are worth checking
    // only after that.
    ASSERT_EQ(r.Error, "");
    EXPECT_TRUE(r.Values.Autopilot);
    EXPECT_EQ(r.Values.Levels, 5);
    EXPECT_EQ(r.Values.StartLevel, 3);
    EXPECT_EQ(r.Values.AutopilotReport, "fights.json");
    // No argument above asks for this one: --autopilot switches it on, since nobody is there to
    // tap. The plain command line below leaves it off.
    EXPECT_TRUE(r.Values.AutoReady);

    ParseResult plain = ParseCommandLine({"--start-level", "2"});
    EXPECT_EQ(plain.Error, "") << "a player may begin at another level too";
    EXPECT_FALSE(plain.Values.Autopilot);
    EXPECT_FALSE(plain.Values.AutoReady);
    EXPECT_EQ(ParseCommandLine({"--autopilot"}).Error, "") << "the window shows the autopilot playing";
}

TEST(AutopilotFlags, WrongValuesAndCombinationsAreRefusedWithTheFlagsName) {
    // Each row pairs a command line with a piece of the message it must give. A value that is
    // missing, zero, negative or followed by other characters gets the same answer, so "3x" is not
    // read as 3. Two rows have good values but lack --autopilot. The report and the trace may not
    // share a file, as both are written.
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"--autopilot", "--levels"}, "--levels needs a whole number of fights"},
        {{"--autopilot", "--levels", "0"}, "--levels needs a whole number of fights"},
        {{"--autopilot", "--levels", "-2"}, "--levels needs a whole number of fights"},
        {{"--autopilot", "--levels", "3x"}, "--levels needs a whole number of fights"},
        {{"--levels", "3"}, "--levels goes with --autopilot"},
        {{"--start-level", "0"}, "--start-level needs a level number"},
        {{"--start-level", "two"}, "--start-level needs a level number"},
        {{"--autopilot-report", "a.json"}, "--autopilot-report goes with --autopilot"},
        {{"--autopilot", "--autopilot-report"}, "--autopilot-report needs a file"},
        {{"--autopilot", "--autopilot-report", "a.json", "--trace", "a.json"},
         "--autopilot-report needs a file of its own, not the one of --trace"},
        {{"--autopilot", "--input", "taps.jsonl"}, "--autopilot plays by itself; it cannot go with --input"},
    };
    for (const auto& [args, message] : cases) {
        ParseResult r = ParseCommandLine(args);
        // An accepted command line has an empty Error, in which no message can be found, so it
        // fails here too. args.back() needs at least one argument in each row.
        EXPECT_NE(r.Error.find(message), std::string::npos) << "got '" << r.Error << "' for " << args.back();
    }
}

} // namespace
