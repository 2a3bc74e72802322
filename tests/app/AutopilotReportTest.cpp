// The fight log's lines, totals and JSON, in the format scripts read.
#include "app/AutopilotReport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

using namespace Tovarin::Quellbrand::App;

namespace {

std::string Contents(std::FILE* f) {
    // The same stream is written and then read back: the flush and the rewind make the switch that
    // C requires and start from the first byte.
    std::fflush(f);
    std::rewind(f);
    std::string s;
    char buffer[256];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, f))
        s.append(buffer, n);
    return s;
}

TEST(AutopilotReport, EachFightGetsALineAsItEndsAndTheTotalsComeOnce) {
    std::FILE* out = std::tmpfile();
    std::FILE* progress = std::tmpfile();
    AutopilotReport report(2, out, progress);
    AutopilotFight& first = report.Begin("Level1", "Golem", 7);
    first.Shots = 120;
    first.PartsBroken = 7;
    first.Pickups = 3;
    report.ShowProgress(10, 50, 100);
    report.Finish("won", 43.184);
    // A scene name with a space and an empty boss name would upset the space-separated fields; the
    // line must show Level_2 and - instead.
    AutopilotFight& second = report.Begin("Level 2", "", 9);
    second.Death = "laser";
    second.PartsBroken = 2;
    report.Finish("lost", 21.5);
    report.Finish("lost", 99); // no fight runs: nothing
    report.End();
    // The second End must add nothing, or the totals line would appear twice.
    report.End();
    // The total time is 43.184 + 21.5 = 64.684, shown with two decimals; the total of parts counts
    // only the broken ones, 7 + 2.
    EXPECT_EQ(Contents(out),
              "level 1 scene=Level1 boss=Golem result=won time=43.18 shots=120 parts=7/7 pickups=3 death=none\n"
              "level 2 scene=Level_2 boss=- result=lost time=21.50 shots=0 parts=2/9 pickups=0 death=laser\n"
              "total levels=2 won=1 lost=1 timeout=0 time=64.68 shots=120 parts=9 pickups=3\n");
    // Not a terminal: no updating line, one plain line per fight.
    const std::string shown = Contents(progress);
    EXPECT_EQ(shown.find('\r'), std::string::npos) << shown;
    EXPECT_NE(shown.find("autopilot: level 1/2 Level1 won in 43.18 s"), std::string::npos) << shown;
    std::fclose(out);
    std::fclose(progress);
}

TEST(AutopilotReport, TheJsonFileHoldsTheFinishedFightsAndTheirTotals) {
    // No level count and no streams: the fights are kept all the same, and WriteJson alone puts
    // them out.
    AutopilotReport report(std::nullopt, nullptr, nullptr);
    report.Begin("Level1", "Golem", 5).Shots = 10;
    report.Finish("timeout", 600);
    // Begun but not finished, so neither the levels nor the totals may count it.
    report.Begin("Level1", "Golem", 5);
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "qb-autopilot-report-test.json";
    std::string error;
    ASSERT_TRUE(report.WriteJson(file.string(), error)) << error;
    std::ifstream in(file);
    const nlohmann::json doc = nlohmann::json::parse(in);
    ASSERT_EQ(doc["levels"].size(), 1u) << "the fight still running is left out";
    EXPECT_EQ(doc["levels"][0]["result"], "timeout");
    EXPECT_EQ(doc["levels"][0]["shots"], 10);
    EXPECT_EQ(doc["totals"]["timeout"], 1);
    EXPECT_EQ(doc["totals"]["levels"], 1);
    std::filesystem::remove(file);

    // The folder does not exist, so the file cannot be opened; the call must return false and say
    // why.
    EXPECT_FALSE(report.WriteJson("/nonexistent-folder/report.json", error));
    EXPECT_FALSE(error.empty());
}

} // namespace
