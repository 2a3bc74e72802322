/*
 * Turns a tab-separated table of fight results into a PNG chart. ParseBalanceTable checks the text
 * and fills a list of LevelBalance, DrawBalanceChart paints that list into an RGB image, and
 * WritePng stores the image. All painting goes through Image::Fill, which clips to the image, and
 * text is blended in pixel by pixel by ChartFont::Draw. The font has to be loaded first, otherwise
 * text has no width and is not drawn. The bodies of both stb libraries are compiled here, so no
 * other source file of the same program may define their implementation macros.
 */
#include "tools/balancechart/BalanceChart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace Tovarin::Quellbrand::Tools {

namespace {

// An empty field between two tabs is kept, but one after the last tab is not: "a\t\tb" gives three
// fields, "a\tb\t" only two. A row whose last field is empty therefore fails the field count in
// ParseBalanceTable.
std::vector<std::string> SplitTabs(const std::string& line) {
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, '\t'))
        fields.push_back(field);
    return fields;
}

// Takes digits only, so signs, spaces and decimals are refused. At most nine digits means at most
// 999999999, which fits a 32-bit int and keeps std::stoi from throwing. On failure `out` is left
// as it was.
bool ReadInt(const std::string& text, int& out) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 9)
        return false;
    out = std::stoi(text);
    return true;
}

bool ReadSeconds(const std::string& text, double& out) {
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    // The whole text has to be consumed, so "1.5x" fails, and strtod's "inf" and "nan" are refused
    // as well. Empty text needs its own test, since there `end` also points at the terminator.
    // `out` is written even on failure.
    return !text.empty() && *end == '\0' && std::isfinite(out) && out >= 0;
}

// The next code point of UTF-8 text (a broken byte reads as '?').
int NextCodepoint(std::string_view text, size_t& i) {
    const auto c = static_cast<unsigned char>(text[i++]);
    if (c < 0x80)
        return c;
    // The lead byte tells how many bytes follow; -1 marks a byte that can't start a character. In
    // that case, or when the text ends too early, just this one byte is consumed and the caller
    // goes on with the next.
    const int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    if (extra < 0 || i + extra > text.size())
        return '?';
    // The shift leaves the lead byte's payload: 5 bits for one following byte, 4 for two, 3 for
    // three. For C3 A9, C3 & 1F is 3, and (3 << 6) | 29 gives E9, the letter é.
    int cp = c & (0x3F >> extra);
    for (int k = 0; k < extra; ++k)
        cp = (cp << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
    return cp;
}

// Blends each colour channel separately, from `a` at t = 0 to `b` at t = 1. White and 0x222222 at
// 0.5 give 144.5 per channel, rounded to 145, so 0x919191.
uint32_t Mix(uint32_t a, uint32_t b, float t) {
    auto channel = [&](int shift) {
        const float x = static_cast<float>((a >> shift) & 0xFF), y = static_cast<float>((b >> shift) & 0xFF);
        return static_cast<uint32_t>(std::lround(x + (y - x) * t)) << shift;
    };
    return channel(16) | channel(8) | channel(0);
}

std::string Percent(double v) { return std::to_string(static_cast<int>(std::lround(v * 100))) + "%"; }

std::string SecondsText(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f s", v);
    return text;
}

// A round step for an axis from 0 to `top` in about four steps.
double NiceStep(double top) {
    const double raw = top / 4;
    const double unit = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 2.5, 5.0, 10.0})
        if (m * unit >= raw)
            return m * unit;
    // Rounding in log10 or pow could leave even the largest candidate just below `raw`, so there
    // is still a result here.
    return 10 * unit;
}

constexpr uint32_t Ink = 0x222222;
constexpr uint32_t Grid = 0xDDDDDD;
constexpr uint32_t Faint = 0x666666;

struct Panel {
    int X, Y, W, H; // the plot area
    double Top;     // the value at the top edge

    // Pixel rows count downwards, so 0 maps to Y + H and Top to Y. Values outside the range stick
    // to the nearer edge instead of leaving the plot. With Y = 80, H = 200 and Top = 1, 0.25 gives
    // 230.
    int YOf(double v) const { return Y + H - static_cast<int>(std::lround(std::clamp(v / Top, 0.0, 1.0) * H)); }
    // Whole pixels per level; what the division leaves over stays blank at the right. An empty
    // list yields the full width instead of a division by zero.
    int Slot(size_t count) const { return count ? W / static_cast<int>(count) : W; }
};

void Axes(Image& image, const ChartFont& font, const Panel& p, const std::string& title, double step,
          bool isPercent) {
    font.Draw(image, p.X, p.Y - 28, title, 16, Ink);
    // `step` has to be positive or the loop never ends. The small allowance keeps the topmost line
    // when repeated adding ends a hair above Top.
    for (double v = 0; v <= p.Top + 1e-9; v += step) {
        const int y = p.YOf(v);
        image.Fill(p.X, y, p.W, 1, Grid);
        const std::string label = isPercent ? Percent(v) : SecondsText(v);
        // Subtracting the text's width makes the labels end 6 pixels left of the plot, whatever
        // their length.
        font.Draw(image, p.X - 6 - font.Width(label, 12), y - 7, label, 12, Faint);
    }
    // Drawn after the grid so that the dark base line covers the pale line at zero.
    image.Fill(p.X, p.Y + p.H, p.W, 1, Ink);
}

void LevelLabels(Image& image, const ChartFont& font, const Panel& p, const std::vector<LevelBalance>& levels) {
    const int slot = p.Slot(levels.size());
    for (size_t i = 0; i < levels.size(); ++i) {
        // The middle of the level's slot. The bars are placed from the same Slot value, which is
        // what keeps names and bars in line.
        const int cx = p.X + slot * static_cast<int>(i) + slot / 2;
        const std::string name = "Level " + std::to_string(levels[i].Level);
        font.Draw(image, cx - font.Width(name, 13) / 2, p.Y + p.H + 5, name, 13, Ink);
        font.Draw(image, cx - font.Width(levels[i].Boss, 11) / 2, p.Y + p.H + 21, levels[i].Boss, 11, Faint);
    }
}

} // namespace

// Returns false at the first bad line, with the source and line number in `error`; rows accepted
// before it are still in `out`. A header with no rows below it is valid and gives an empty list.
bool ParseBalanceTable(std::string_view text, const std::string& source, std::vector<LevelBalance>& out,
                       std::string& error) {
    static const char* const columns[] = {"level", "scene", "boss",  "runs",  "won",   "mean",
                                          "median", "bomb", "laser", "zone",  "other", "timeout"};
    out.clear();
    std::istringstream in{std::string(text)};
    std::string line;
    int number = 0;
    bool header = true;
    while (std::getline(in, line)) {
        // Counted before blank lines are skipped, so that the number in a message matches the line
        // in the file.
        ++number;
        // Removes the rest of a Windows line end, which would otherwise stick to the last field
        // and make "timeout" fail the header check.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        const std::vector<std::string> f = SplitTabs(line);
        const std::string where = source + ":" + std::to_string(number);
        if (f.size() != std::size(columns)) {
            error = where + ": " + std::to_string(f.size()) + " fields, the table has " +
                    std::to_string(std::size(columns)) + " (level, scene, boss, runs, won, mean, median, bomb, "
                    "laser, zone, other, timeout)";
            return false;
        }
        if (header) {
            // Names and order both have to match, because the rows are read by position alone.
            for (size_t i = 0; i < f.size(); ++i)
                if (f[i] != columns[i]) {
                    error = where + ": the header's field " + std::to_string(i + 1) + " is '" + f[i] +
                            "', not '" + columns[i] + "'";
                    return false;
                }
            header = false;
            continue;
        }
        LevelBalance b;
        b.Scene = f[1];
        b.Boss = f[2];
        // One entry per column, in the order of `columns`. A null entry marks a column that is not
        // a whole number: scene and boss are taken as text above, mean and median are read as
        // seconds at indexes 5 and 6.
        int* ints[] = {&b.Level, nullptr, nullptr, &b.Runs, &b.Won, nullptr, nullptr,
                       &b.Bomb,  &b.Laser, &b.Zone, &b.Other, &b.Timeout};
        for (size_t i = 0; i < f.size(); ++i) {
            bool ok = true;
            if (ints[i])
                ok = ReadInt(f[i], *ints[i]);
            else if (i == 5)
                ok = ReadSeconds(f[i], b.MeanTime);
            else if (i == 6)
                ok = ReadSeconds(f[i], b.MedianTime);
            if (!ok) {
                error = where + ": field '" + columns[i] + "' is '" + f[i] + "', not a number";
                return false;
            }
        }
        // Every run must have exactly one outcome: 20 runs may be 12 wins, 5 bombs and 3 lasers.
        // The stacked bars rely on this to end at 100%.
        if (b.Won + b.Bomb + b.Laser + b.Zone + b.Other + b.Timeout != b.Runs) {
            error = where + ": the wins and the ends (bomb, laser, zone, other, timeout) add up to " +
                    std::to_string(b.Won + b.Bomb + b.Laser + b.Zone + b.Other + b.Timeout) + ", not the " +
                    std::to_string(b.Runs) + " runs";
            return false;
        }
        out.push_back(b);
    }
    // Still set only if there was no line with content at all.
    if (header) {
        error = source + ": no header line (level, scene, boss, ...)";
        return false;
    }
    return true;
}

void Image::Fill(int x, int y, int w, int h, uint32_t rgb) {
    // Clipping lets callers pass rectangles that stick out: x = -2 with w = 5 paints columns 0 to
    // 2. A width or height of zero or less paints nothing.
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    const int x1 = std::min(Width, x + w), y1 = std::min(Height, y + h);
    for (int yy = y0; yy < y1; ++yy)
        for (int xx = x0; xx < x1; ++xx) {
            uint8_t* p = &Rgb[(static_cast<size_t>(yy) * Width + xx) * 3];
            p[0] = static_cast<uint8_t>(rgb >> 16), p[1] = static_cast<uint8_t>(rgb >> 8), p[2] = static_cast<uint8_t>(rgb);
        }
}

// Reads without clipping, unlike Fill, so the position has to lie inside the image; Draw tests
// that before it calls.
uint32_t Image::At(int x, int y) const {
    const uint8_t* p = &Rgb[(static_cast<size_t>(y) * Width + x) * 3];
    return (static_cast<uint32_t>(p[0]) << 16) | (static_cast<uint32_t>(p[1]) << 8) | p[2];
}

bool ChartFont::Load(const std::string& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file + " cannot be read";
        return false;
    }
    // The font info set up below keeps a pointer into these bytes, so they must stay unchanged for
    // as long as the font is used.
    data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    info.assign(sizeof(stbtt_fontinfo), 0);
    auto* font = reinterpret_cast<stbtt_fontinfo*>(info.data());
    if (data.empty() || !stbtt_InitFont(font, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0))) {
        error = file + " is no TrueType font";
        // An empty `info` is the sign for "no font" that Width and Draw test for.
        info.clear();
        return false;
    }
    return true;
}

int ChartFont::Width(std::string_view text, float size) const {
    if (info.empty())
        return 0;
    const auto* font = reinterpret_cast<const stbtt_fontinfo*>(info.data());
    const float scale = stbtt_ScaleForPixelHeight(font, size);
    float x = 0;
    int previous = 0;
    for (size_t i = 0; i < text.size();) {
        const int cp = NextCodepoint(text, i);
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(font, cp, &advance, &bearing);
        // Kerning depends on the pair, so it is added before the second character's advance, and
        // there is none for the first. Draw moves its pen by the same rule, and the two must stay
        // alike for centred and right-aligned text to fit.
        if (previous)
            x += scale * stbtt_GetCodepointKernAdvance(font, previous, cp);
        x += scale * advance;
        previous = cp;
    }
    return static_cast<int>(std::ceil(x));
}

// `y` is the top of the text line, not the baseline. Returns how far the pen moved, which the
// legend uses to place its next entry.
int ChartFont::Draw(Image& image, int x, int y, std::string_view text, float size, uint32_t rgb) const {
    if (info.empty())
        return 0;
    const auto* font = reinterpret_cast<const stbtt_fontinfo*>(info.data());
    const float scale = stbtt_ScaleForPixelHeight(font, size);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(font, &ascent, &descent, &gap);
    const int baseline = y + static_cast<int>(std::lround(ascent * scale));
    float pen = static_cast<float>(x);
    int previous = 0;
    std::vector<uint8_t> glyph;
    for (size_t i = 0; i < text.size();) {
        const int cp = NextCodepoint(text, i);
        if (previous)
            pen += scale * stbtt_GetCodepointKernAdvance(font, previous, cp);
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(font, cp, &advance, &bearing);
        int x0, y0, x1, y1;
        stbtt_GetCodepointBitmapBox(font, cp, scale, scale, &x0, &y0, &x1, &y1);
        const int w = x1 - x0, h = y1 - y0;
        // A space has an empty box: it draws nothing but still moves the pen further down.
        if (w > 0 && h > 0) {
            glyph.assign(static_cast<size_t>(w) * h, 0);
            stbtt_MakeCodepointBitmap(font, glyph.data(), w, h, w, scale, scale, cp);
            // The box is relative to the pen and the baseline, with y0 negative for parts above
            // the baseline.
            const int gx = static_cast<int>(std::lround(pen)) + x0, gy = baseline + y0;
            for (int r = 0; r < h; ++r)
                for (int c = 0; c < w; ++c) {
                    const int px = gx + c, py = gy + r;
                    const uint8_t a = glyph[static_cast<size_t>(r) * w + c];
                    if (a == 0 || px < 0 || py < 0 || px >= image.Width || py >= image.Height)
                        continue;
                    // The glyph's coverage serves as the blend factor, so edges are smoothed
                    // against whatever was painted before. Text therefore has to come after its
                    // background.
                    image.Fill(px, py, 1, 1, Mix(image.At(px, py), rgb, a / 255.0f));
                }
        }
        pen += scale * advance;
        previous = cp;
    }
    return static_cast<int>(std::lround(pen)) - x;
}

Image DrawBalanceChart(const std::vector<LevelBalance>& levels, const ChartFont& font, const ChartLayout& layout) {
    Image image;
    image.Width = layout.Width;
    image.Height = layout.Height;
    image.Rgb.assign(static_cast<size_t>(layout.Width) * layout.Height * 3, 0);
    image.Fill(0, 0, image.Width, image.Height, ChartColors::Background);
    font.Draw(image, 20, 12, layout.Title, 20, Ink);

    const int gap = 90;
    // 70 pixels at the left hold the axis labels and 20 stay free at the right. A width of 1000
    // gives two panels of 410, the second from 570 to 980.
    const int panelW = (layout.Width - 70 - 20 - gap) / 2;
    const int topH = layout.Height * 38 / 100;

    // Win rate.
    const Panel win{70, 80, panelW, topH, 1.0};
    // The higher rate has the smaller y, so it gives the top of the band. The band goes in before
    // the axes and bars, which are painted over it.
    image.Fill(win.X, win.YOf(layout.WinRateHigh), win.W, win.YOf(layout.WinRateLow) - win.YOf(layout.WinRateHigh),
               ChartColors::Target);
    Axes(image, font, win, "Win rate", 0.25, true);
    const int slot = win.Slot(levels.size());
    for (size_t i = 0; i < levels.size(); ++i) {
        // A fifth of the slot is left free on both sides of a bar three fifths wide: a slot of 100
        // gives a bar from 20 to 80, centred on the level's name.
        const int bx = win.X + slot * static_cast<int>(i) + slot / 5;
        const int top = win.YOf(levels[i].WinRate());
        image.Fill(bx, top, slot * 3 / 5, win.Y + win.H - top, ChartColors::Win);
        const std::string label = Percent(levels[i].WinRate());
        font.Draw(image, bx + slot * 3 / 10 - font.Width(label, 12) / 2, top - 17, label, 12, Ink);
    }
    LevelLabels(image, font, win, levels);

    // Fight length: the mean as the bar, the median as a line across it.
    double longest = 0;
    for (const LevelBalance& l : levels)
        longest = std::max({longest, l.MeanTime, l.MedianTime});
    const double step = NiceStep(std::max(longest * 1.15, layout.TimeHigh * 1.1));
    // Rounds the top up to a whole number of steps, so the last grid line lies on the panel's
    // edge. With a longest time of 100 and a target limit of 80, the larger need is 115, the step
    // 50 and the top 150.
    const double timeTop = step * std::ceil(std::max(longest * 1.15, layout.TimeHigh * 1.1) / step);
    const Panel time{win.X + panelW + gap, 80, panelW, topH, timeTop};
    image.Fill(time.X, time.YOf(layout.TimeHigh), time.W, time.YOf(layout.TimeLow) - time.YOf(layout.TimeHigh),
               ChartColors::Target);
    Axes(image, font, time, "Fight length (game seconds; bar: mean, line: median)", step, false);
    for (size_t i = 0; i < levels.size(); ++i) {
        const int bx = time.X + slot * static_cast<int>(i) + slot / 5;
        const int top = time.YOf(levels[i].MeanTime);
        image.Fill(bx, top, slot * 3 / 5, time.Y + time.H - top, ChartColors::Time);
        // Three pixels high around the median's row and 4 pixels wider than the bar on each side,
        // so it shows both above and inside the bar.
        image.Fill(bx - 4, time.YOf(levels[i].MedianTime) - 1, slot * 3 / 5 + 8, 3, Ink);
        const std::string label = SecondsText(levels[i].MeanTime);
        // The smaller y is the higher of bar and median line, so the label clears both.
        font.Draw(image, bx + slot * 3 / 10 - font.Width(label, 12) / 2, std::min(top, time.YOf(levels[i].MedianTime)) - 18,
                  label, 12, Ink);
    }
    LevelLabels(image, font, time, levels);

    // How the fights ended, as shares of the runs: won at the bottom, then each cause of death.
    const int endsY = win.Y + topH + 100;
    // The 90 pixels kept below the panel hold the level names, the bosses and the legend.
    const Panel ends{70, endsY, layout.Width - 70 - 20, layout.Height - endsY - 90, 1.0};
    Axes(image, font, ends, "How the fights ended", 0.5, true);
    const int endSlot = ends.Slot(levels.size());
    for (size_t i = 0; i < levels.size(); ++i) {
        const LevelBalance& l = levels[i];
        const int bx = ends.X + endSlot * static_cast<int>(i) + endSlot / 4;
        const std::pair<int, uint32_t> parts[] = {{l.Won, ChartColors::Win},     {l.Bomb, ChartColors::Bomb},
                                                  {l.Laser, ChartColors::Laser}, {l.Zone, ChartColors::Zone},
                                                  {l.Other, ChartColors::Other}, {l.Timeout, ChartColors::Timeout}};
        int sum = 0;
        for (const auto& [count, color] : parts) {
            // A level without runs gets no bar, which also avoids dividing by zero.
            if (l.Runs <= 0 || count <= 0)
                continue;
            // Both edges come from the running sum, not from separately rounded heights, so
            // neighbouring parts share an edge without a gap. With 20 runs, 12 wins fill 0 to 0.6
            // and 5 bombs 0.6 to 0.85.
            const int bottom = ends.YOf(static_cast<double>(sum) / l.Runs);
            sum += count;
            const int top = ends.YOf(static_cast<double>(sum) / l.Runs);
            image.Fill(bx, top, endSlot / 2, bottom - top, color);
        }
    }
    LevelLabels(image, font, ends, levels);

    // The legend.
    const std::pair<const char*, uint32_t> legend[] = {
        {"won", ChartColors::Win},     {"bomb", ChartColors::Bomb},   {"laser", ChartColors::Laser},
        {"void zone", ChartColors::Zone}, {"other", ChartColors::Other}, {"never ended", ChartColors::Timeout}};
    int lx = ends.X;
    const int ly = layout.Height - 30;
    for (const auto& [name, color] : legend) {
        image.Fill(lx, ly + 2, 12, 12, color);
        // 18 covers the colour square and its gap, and 22 separates the entries; the text's own
        // width comes from Draw.
        lx += 18 + font.Draw(image, lx + 18, ly, name, 13, Ink) + 22;
    }
    const std::string band = "shaded: the targets";
    font.Draw(image, layout.Width - 20 - font.Width(band, 12), ly, band, 12, Faint);
    return image;
}

bool WritePng(const Image& image, const std::string& file, std::string& error) {
    // Rows are stored without padding, so the stride is three bytes times the width. stb returns 0
    // when writing fails.
    if (!stbi_write_png(file.c_str(), image.Width, image.Height, 3, image.Rgb.data(), image.Width * 3)) {
        error = file + " cannot be written";
        return false;
    }
    return true;
}

} // namespace Tovarin::Quellbrand::Tools
