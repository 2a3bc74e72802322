// The balance chart: what scripts/balance measured for each level (how often the autopilot won,
// how long the fights lasted, what killed it) drawn as a PNG for the README, with the targets the
// levels are tuned to shown behind the bars. A build-time tool: nothing in the game uses it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Tovarin::Quellbrand::Tools {

struct LevelBalance {
    int Level = 0;
    std::string Scene;
    std::string Boss;
    int Runs = 0;
    int Won = 0;
    double MeanTime = 0;   // game seconds over all fights
    double MedianTime = 0; // likewise
    int Bomb = 0, Laser = 0, Zone = 0, Other = 0, Timeout = 0; // how the other fights ended

    double WinRate() const { return Runs > 0 ? static_cast<double>(Won) / Runs : 0; }
};

// The table scripts/balance writes: a header line, then one tab-separated line per level with
// level, scene, boss, runs, won, mean, median, bomb, laser, zone, other, timeout. False with
// `error` naming the source, the line and the field when the text is not such a table.
bool ParseBalanceTable(std::string_view text, const std::string& source, std::vector<LevelBalance>& out,
                       std::string& error);

struct Image {
    int Width = 0, Height = 0;
    std::vector<uint8_t> Rgb; // rows top to bottom

    void Fill(int x, int y, int w, int h, uint32_t rgb);
    uint32_t At(int x, int y) const;
};

class ChartFont {
public:
    // False when the file cannot be read or is no TrueType font.
    bool Load(const std::string& file, std::string& error);
    // Draws UTF-8 text with its top left at (x, y), `size` pixels high; the width drawn.
    int Draw(Image& image, int x, int y, std::string_view text, float size, uint32_t rgb) const;
    int Width(std::string_view text, float size) const;

private:
    std::vector<uint8_t> data;
    std::vector<uint8_t> info; // stbtt_fontinfo, kept opaque here
};

struct ChartLayout {
    int Width = 960, Height = 640;
    std::string Title = "Balance";
    // Shaded behind the bars: the win rates and fight lengths the levels are tuned to.
    double WinRateLow = 0.5, WinRateHigh = 0.9;
    double TimeLow = 20, TimeHigh = 90;
};

// The chart of `levels`: win rate and fight length per level above, the causes of death below.
Image DrawBalanceChart(const std::vector<LevelBalance>& levels, const ChartFont& font, const ChartLayout& layout);

// False with `error` when the file cannot be written.
bool WritePng(const Image& image, const std::string& file, std::string& error);

// Colours of the chart's parts, for its tests.
namespace ChartColors {
inline constexpr uint32_t Background = 0xFFFFFF;
inline constexpr uint32_t Win = 0x3FA34D;
inline constexpr uint32_t Time = 0x3B6FB6;
inline constexpr uint32_t Bomb = 0xE07B28;
inline constexpr uint32_t Laser = 0xD1343F;
inline constexpr uint32_t Zone = 0x8E44AD;
inline constexpr uint32_t Other = 0x8A8A8A;
inline constexpr uint32_t Timeout = 0x444444;
inline constexpr uint32_t Target = 0xE8F3E8;
} // namespace ChartColors

} // namespace Tovarin::Quellbrand::Tools
