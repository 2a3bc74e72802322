/*
 * Turns a string into coloured glyph triangles placed inside a rectangle. PopulateMesh compares
 * the current inputs with the key fields and, when one differs, has LayoutAt break the lines and
 * fill `layout`, which Fits and the vertex loop then read. Colour and the rectangle's position are
 * not part of the key, so fading or moving a text reuses the layout.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

namespace Engine::UI {

namespace {

// Relies on TextAnchor listing its rows from top to bottom, three columns each: MiddleRight is 5,
// so 5 % 3 = 2 gives Right here and 5 / 3 = 1 gives the middle row in Row.
TextAlignment Horizontal(TextAnchor a) {
    const int column = static_cast<int>(a) % 3;
    return column == 0 ? TextAlignment::Left : column == 1 ? TextAlignment::Center : TextAlignment::Right;
}

int Row(TextAnchor a) { return static_cast<int>(a) / 3; }

} // namespace

void Text::LayoutAt(Font& font, float pixels, float width, TextAlignment h) {
    if (!Wrap || width <= 0) {
        font.Layout(Value, pixels, h, layout);
        return;
    }
    // Greedy wrapping at spaces; a word longer than the line stays whole on its own line. The
    // buffers are kept between layouts, so a changing text does not allocate once they are big
    // enough.
    wrapped.clear();
    line.clear();
    size_t i = 0;
    // The bound includes Value.size() so that the empty piece after a final newline is still
    // handled; i = end + 1 then passes the size and ends the loop.
    while (i <= Value.size()) {
        const size_t end = std::min(Value.find_first_of(" \n", i), Value.size());
        const std::string_view word(Value.data() + i, end - i);
        candidate.assign(line);
        if (!line.empty())
            candidate += ' ';
        candidate.append(word);
        if (!line.empty() && font.Measure(candidate, pixels).x > width) {
            wrapped += line;
            wrapped += '\n';
            line.assign(word);
        } else {
            // Swapping keeps both buffers' capacity; the old line left in `candidate` is
            // overwritten on the next turn.
            line.swap(candidate);
        }
        if (end >= Value.size() || Value[end] == '\n') {
            wrapped += line;
            if (end < Value.size())
                wrapped += '\n';
            line.clear();
        }
        i = end + 1;
    }
    font.Layout(wrapped, pixels, h, layout);
}

// Judges the most recent LayoutAt, so it must follow one. The half pixel of slack lets a layout
// 100.4 wide fit a width of 100.
bool Text::Fits(float width, float height) const {
    return layout.Width <= width + 0.5f && layout.Height <= height + 0.5f;
}

void Text::PopulateMesh(VertexStream& out, const Engine::Rect& r, Vector2 pixelScale, Color tint) {
    Font* font = Font::Default();
    if (!font || Value.empty())
        return;
    const float k = std::min(pixelScale.x, pixelScale.y);
    const int flags = (Wrap ? 1 : 0) | (BestFit ? 2 : 0);
    // The first call is always stale, because keyText starts empty and Value is not empty here.
    // The atlas generation counts too, since the kept quads hold atlas coordinates.
    const bool stale = keyText != Value || keyFontSize != FontSize || keyWidth != r.width ||
                       keyHeight != r.height || keyScale != k || keyAlignment != static_cast<int>(Alignment) ||
                       keyFlags != flags || keyMin != MinSize || keyMax != MaxSize ||
                       keyGeneration != font->AtlasGeneration();
    if (stale) {
        const TextAlignment h = Horizontal(Alignment);
        if (BestFit) {
            // The largest whole pixel size that fits, found by halving the range.
            int lo = std::max(1, static_cast<int>(std::floor(MinSize * k)));
            int hi = std::max(lo, static_cast<int>(std::floor(std::max(MinSize, MaxSize) * k)));
            while (lo < hi) {
                // Rounding up is what ends the search: with lo = 4 and hi = 5, mid is 5, so either
                // branch closes the range. Rounded down, mid would be 4 and a fit would leave lo
                // unchanged for ever.
                const int mid = (lo + hi + 1) / 2;
                LayoutAt(*font, static_cast<float>(mid), r.width, h);
                if (Fits(r.width, r.height))
                    lo = mid;
                else
                    hi = mid - 1;
            }
            // The last trial may have been a size that failed, so the winner is laid out again. If
            // no tried size fits, this is the minimum, and the text may overflow.
            LayoutAt(*font, static_cast<float>(lo), r.width, h);
            shownSize = lo / k;
        } else {
            LayoutAt(*font, std::max(1.0f, std::round(FontSize * k)), r.width, h);
            shownSize = FontSize;
        }
        keyText = Value;
        keyFontSize = FontSize;
        keyWidth = r.width;
        keyHeight = r.height;
        keyScale = k;
        keyAlignment = static_cast<int>(Alignment);
        keyFlags = flags;
        keyMin = MinSize;
        keyMax = MaxSize;
        keyGeneration = font->AtlasGeneration();
    }
    const Color32 c = Color32::From(tint);
    // Tested after the layout, so ShownSize and ShownLines stay current for a fully transparent
    // text.
    if (c.a == 0)
        return;
    const int column = static_cast<int>(Alignment) % 3;
    const float x = column == 0 ? r.xMin() : column == 1 ? r.center().x : r.xMax();
    const int row = Row(Alignment);
    // The y axis points up, so `top` is the upper edge of the text block: centred on y = 100 with
    // a height of 40, it is 120. Taking off the ascent gives the first baseline.
    const float top = row == 0 ? r.yMax() : row == 1 ? r.center().y + layout.Height * 0.5f : r.yMin() + layout.Height;
    const Vector2 o{std::round(x), std::round(top - layout.Ascent)};
    for (const GlyphQuad& q : layout.Quads) {
        const UIVertex a{{o.x + q.Min.x, o.y + q.Min.y, 0}, c, q.UVMin};
        const UIVertex b{{o.x + q.Min.x, o.y + q.Max.y, 0}, c, {q.UVMin.x, q.UVMax.y}};
        const UIVertex d{{o.x + q.Max.x, o.y + q.Max.y, 0}, c, q.UVMax};
        const UIVertex e{{o.x + q.Max.x, o.y + q.Min.y, 0}, c, {q.UVMax.x, q.UVMin.y}};
        out.insert(out.end(), {a, b, d, a, d, e});
    }
}

} // namespace Engine::UI
