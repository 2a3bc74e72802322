// The balance chart: the table it reads (and the faults it names), and bars where the numbers say.
#include "tools/balancechart/BalanceChart.h"

#include <gtest/gtest.h>

#include <string>

using namespace Tovarin::Quellbrand::Tools;

namespace {

// Twelve tab-separated names with the newline included, so a test appends its rows directly. The
// parser checks both the count and the names.
const char* Header = "level\tscene\tboss\truns\twon\tmean\tmedian\tbomb\tlaser\tzone\tother\ttimeout\n";

// In each row the wins and the five ends have to add up to the runs: 9 + 1 = 10 for Golem and 5 +
// 2 + 1 + 2 = 10 for Titan. The win rate is 9 / 10 = 0.9.
TEST(BalanceTable, IsReadLineByLine) {
    std::vector<LevelBalance> levels;
    std::string error;
    ASSERT_TRUE(ParseBalanceTable(std::string(Header) + "1\tLevel1\tGolem\t10\t9\t34.5\t31.25\t1\t0\t0\t0\t0\n"
                                                        "2\tLevel2\tTitan\t10\t5\t60\t58\t2\t1\t2\t0\t0\n",
                                  "table.tsv", levels, error))
        << error;
    ASSERT_EQ(levels.size(), 2u);
    EXPECT_EQ(levels[0].Boss, "Golem");
    EXPECT_DOUBLE_EQ(levels[0].WinRate(), 0.9);
    EXPECT_DOUBLE_EQ(levels[0].MedianTime, 31.25);
    EXPECT_EQ(levels[1].Zone, 2);
}

TEST(BalanceTable, FaultsNameTheFileTheLineAndTheField) {
    const std::pair<std::string, const char*> cases[] = {
        {"", "table.tsv: no header line"},
        {"level\tscene\n", "table.tsv:1: 2 fields, the table has 12"},
        {"level\tscene\tboss\truns\twins\tmean\tmedian\tbomb\tlaser\tzone\tother\ttimeout\n",
         "table.tsv:1: the header's field 5 is 'wins', not 'won'"},
        {std::string(Header) + "1\tLevel1\tGolem\tten\t9\t34\t31\t1\t0\t0\t0\t0\n",
         "table.tsv:2: field 'runs' is 'ten', not a number"},
        {std::string(Header) + "1\tLevel1\tGolem\t10\t9\tlong\t31\t1\t0\t0\t0\t0\n",
         "table.tsv:2: field 'mean' is 'long', not a number"},
        {std::string(Header) + "1\tLevel1\tGolem\t10\t9\t34\t31\t3\t0\t0\t0\t0\n",
         "table.tsv:2: the wins and the ends (bomb, laser, zone, other, timeout) add up to 12, not the 10 runs"},
    };
    for (const auto& [text, message] : cases) {
        std::vector<LevelBalance> levels;
        std::string error;
        EXPECT_FALSE(ParseBalanceTable(text, "table.tsv", levels, error)) << message;
        EXPECT_NE(error.find(message), std::string::npos) << "got '" << error << "'";
    }
}

TEST(BalanceChart, DrawsEachLevelsBarsToTheirHeightsAndItsText) {
    ChartFont font;
    std::string error;
    ASSERT_TRUE(font.Load(QB_CHART_FONT, error)) << error;
    // Level 1 wins all 10 runs and level 2 wins 5 and loses 5 to bombs, so the expected bars are
    // one full, one half and one of bombs.
    std::vector<LevelBalance> levels(2);
    levels[0] = {1, "Level1", "Golem", 10, 10, 30, 30, 0, 0, 0, 0, 0};
    levels[1] = {2, "Level2", "Titan", 10, 5, 60, 50, 5, 0, 0, 0, 0};
    ChartLayout layout;
    const Image chart = DrawBalanceChart(levels, font, layout);
    ASSERT_EQ(chart.Width, layout.Width);
    ASSERT_EQ(chart.Height, layout.Height);

    // Columns through the middle of each level's win bar: the whole win is taller than the half.
    auto columnHeight = [&](int x, uint32_t color, int y0, int y1) {
        // Only exact colour matches count, and y1 is excluded. A blended edge pixel is therefore
        // missed, which the tolerances below allow for.
        int n = 0;
        for (int y = y0; y < y1; ++y)
            n += chart.At(x, y) == color;
        return n;
    };
    // These margins repeat the chart's own layout and have to change with it. For a width of 1280,
    // panelW is 550 and slot 275, which puts the sampled columns at x = 207 and x = 482.
    const int panelW = (layout.Width - 70 - 20 - 90) / 2;
    const int slot = panelW / 2;
    const int top = 80, bottom = 80 + layout.Height * 38 / 100;
    const int whole = columnHeight(70 + slot / 2, ChartColors::Win, top, bottom);
    const int half = columnHeight(70 + slot + slot / 2, ChartColors::Win, top, bottom);
    EXPECT_NEAR(whole, bottom - top, 2);
    // Doubling the half bar also doubles a rounding error of one pixel, so the tolerance is 3.
    EXPECT_NEAR(half * 2, whole, 3);
    // The second level's fights end half in bombs.
    const int endSlot = (layout.Width - 90) / 2;
    EXPECT_GT(columnHeight(70 + endSlot + endSlot / 2, ChartColors::Bomb, 0, layout.Height), 20);

    // The title is drawn: dark pixels in its corner.
    int ink = 0;
    for (int y = 10; y < 40; ++y)
        for (int x = 20; x < 120; ++x)
            ink += chart.At(x, y) != ChartColors::Background;
    // The sampled corner holds 100 x 30 = 3000 pixels; more than 50 have to differ from the
    // background.
    EXPECT_GT(ink, 50);
}

TEST(BalanceChart, AMissingFontOrAnUnwritableFileIsSaid) {
    ChartFont font;
    std::string error;
    EXPECT_FALSE(font.Load("/nonexistent/font.ttf", error));
    EXPECT_NE(error.find("/nonexistent/font.ttf"), std::string::npos);
    Image tiny;
    tiny.Width = tiny.Height = 1;
    // One pixel takes 3 bytes, so the image is consistent and the missing folder is what makes the
    // write fail.
    tiny.Rgb.assign(3, 0);
    EXPECT_FALSE(WritePng(tiny, "/nonexistent/chart.png", error));
    EXPECT_NE(error.find("/nonexistent/chart.png"), std::string::npos);
}

} // namespace
