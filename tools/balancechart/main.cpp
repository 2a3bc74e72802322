// balance-chart TABLE OUT.png [--title TEXT] [--font FILE]: the chart of a table scripts/balance
// wrote. Exit code 2 (with a message naming the file and line) when the table cannot be used.
#include "tools/balancechart/BalanceChart.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

using namespace Tovarin::Quellbrand::Tools;

int main(int argc, char** argv) {
    std::string table, png, title = "Balance", fontFile = QB_CHART_FONT;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // An option counts only when another argument follows it, and that argument is taken as
        // the value even if it begins with dashes. A trailing --title falls through to the branch
        // below and ends in the usage message.
        if ((a == "--title" || a == "--font") && i + 1 < argc)
            (a == "--title" ? title : fontFile) = argv[++i];
        else if (a.rfind("--", 0) == 0 || !png.empty()) {
            std::fprintf(stderr, "usage: balance-chart TABLE OUT.png [--title TEXT] [--font FILE]\n");
            return 2;
        } else
            (table.empty() ? table : png) = a;
    }
    // The second path is filled only once the first is set, so this one test catches both a
    // missing table and a missing output file.
    if (png.empty()) {
        std::fprintf(stderr, "usage: balance-chart TABLE OUT.png [--title TEXT] [--font FILE]\n");
        return 2;
    }
    // Binary mode hands the parser the bytes as stored, without line break translation.
    std::ifstream in(table, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "balance-chart: %s cannot be read\n", table.c_str());
        return 2;
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::vector<LevelBalance> levels;
    std::string error;
    ChartFont font;
    // The font is loaded only after the table has parsed, so error holds the message of whichever
    // step failed first.
    if (!ParseBalanceTable(text.str(), table, levels, error) || !font.Load(fontFile, error)) {
        std::fprintf(stderr, "balance-chart: %s\n", error.c_str());
        return 2;
    }
    ChartLayout layout;
    layout.Title = title;
    if (!WritePng(DrawBalanceChart(levels, font, layout), png, error)) {
        std::fprintf(stderr, "balance-chart: %s\n", error.c_str());
        return 2;
    }
    return 0;
}
