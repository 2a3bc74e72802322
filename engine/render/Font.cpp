#include "engine/render/Font.h"

#include "engine/log/Log.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

#ifndef QB_BUILD_ASSET_DIR
#define QB_BUILD_ASSET_DIR ""
#endif

namespace Engine {

namespace {

constexpr int AtlasSize = 1024;

std::filesystem::path& AssetsRoot() {
    static std::filesystem::path root;
    return root;
}

// One code point from UTF-8; malformed bytes read as U+FFFD one byte at a time.
int NextCodepoint(std::string_view s, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i);
    int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
    if (extra == 0) {
        ++i;
        return c;
    }
    if (extra < 0 || i + extra >= s.size()) {
        ++i;
        return 0xFFFD;
    }
    int cp = c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    i += extra + 1;
    return cp;
}

} // namespace

struct Font::Impl {
    stbtt_fontinfo Info{};
    int Ascent = 0, Descent = 0, LineGap = 0;
};

Font::Font() : impl(std::make_unique<Impl>()), atlas(AtlasSize, AtlasSize, 1) {}
Font::~Font() = default;

void Font::SetAssetsRoot(std::filesystem::path root) { AssetsRoot() = std::move(root); }

Font* Font::Default() {
    static std::unique_ptr<Font> font;
    static bool tried = false;
    if (!tried) {
        tried = true;
        std::vector<std::filesystem::path> candidates;
        if (!AssetsRoot().empty())
            candidates.push_back(AssetsRoot() / "fonts" / DefaultFileName);
        if (*QB_BUILD_ASSET_DIR)
            candidates.push_back(std::filesystem::path(QB_BUILD_ASSET_DIR) / "fonts" / DefaultFileName);
        std::string error, looked;
        for (const auto& file : candidates) {
            auto f = std::make_unique<Font>();
            if (f->LoadFile(file, error)) {
                font = std::move(f);
                break;
            }
            looked += (looked.empty() ? "" : ", ") + file.string();
        }
        if (!font)
            Log::Error(std::string("[Font] ") + DefaultFileName + " is missing (looked in " + looked +
                       "): texts are not drawn");
    }
    return font.get();
}

bool Font::LoadFile(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file.string() + " cannot be read";
        return false;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Impl fresh;
    const int offset = bytes.empty() ? -1 : stbtt_GetFontOffsetForIndex(bytes.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&fresh.Info, bytes.data(), offset)) {
        error = file.string() + " is not a TrueType font";
        return false;
    }
    data = std::move(bytes);
    // The font info points into the bytes it was made from, so it is made again over the kept copy.
    stbtt_InitFont(&impl->Info, data.data(), offset);
    stbtt_GetFontVMetrics(&impl->Info, &impl->Ascent, &impl->Descent, &impl->LineGap);
    ClearAtlas();
    return true;
}

void Font::ClearAtlas() {
    std::fill(atlas.Pixels.begin(), atlas.Pixels.end(), uint8_t{0});
    baked.clear();
    shelfX = 1, shelfY = 1, shelfHeight = 0;
    ++atlasVersion;
    ++atlasGeneration;
}

const Font::Baked* Font::Bake(int codepoint, int bakePixels) {
    auto key = std::make_pair(codepoint, bakePixels);
    if (auto it = baked.find(key); it != baked.end())
        return &it->second;
    const float scale = stbtt_ScaleForPixelHeight(&impl->Info, static_cast<float>(bakePixels));
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetCodepointBitmapBox(&impl->Info, codepoint, scale, scale, &x0, &y0, &x1, &y1);
    const int w = x1 - x0, h = y1 - y0;
    if (w > AtlasSize - 2 || h > AtlasSize - 2)
        return nullptr;
    if (shelfX + w + 1 > AtlasSize) {
        shelfX = 1;
        shelfY += shelfHeight + 1;
        shelfHeight = 0;
    }
    if (shelfY + h + 1 > AtlasSize) {
        ClearAtlas();
        return Bake(codepoint, bakePixels);
    }
    Baked b{shelfX, shelfY, shelfX + w, shelfY + h, x0, y0};
    if (w > 0 && h > 0)
        stbtt_MakeCodepointBitmap(&impl->Info,
                                  &atlas.Pixels[static_cast<size_t>(shelfY) * AtlasSize + shelfX], w, h,
                                  AtlasSize, scale, scale, codepoint);
    shelfX += w + 1;
    shelfHeight = std::max(shelfHeight, h);
    ++atlasVersion;
    return &baked.emplace(key, b).first->second;
}

void Font::Layout(std::string_view text, float pixelSize, TextAlignment alignment, TextLayout& out,
                  float bakeSize) {
    // Starts afresh but keeps the quads' buffer: a text laid out again allocates nothing once it
    // has been as long before.
    out.Quads.clear();
    out.Width = out.Height = out.Ascent = out.LineHeight = 0;
    out.Lines = 0;
    if (!IsLoaded() || !(pixelSize > 0))
        return;
    const float scale = stbtt_ScaleForPixelHeight(&impl->Info, pixelSize);
    const int bakePixels =
        std::clamp(static_cast<int>(std::lround(bakeSize > 0 ? bakeSize : pixelSize)), 4, 256);
    const float toLayout = pixelSize / static_cast<float>(bakePixels);
    out.Ascent = static_cast<float>(impl->Ascent) * scale;
    out.LineHeight = static_cast<float>(impl->Ascent - impl->Descent + impl->LineGap) * scale;
    const float inv = 1.0f / AtlasSize;
    // Screen text (baked at its own size) keeps glyphs on whole pixels.
    const bool snap = bakeSize <= 0;

    size_t lineStart = 0;
    float baseline = 0;
    size_t i = 0;
    while (true) {
        float pen = 0;
        int previous = 0;
        while (i < text.size() && text[i] != '\n') {
            int cp = NextCodepoint(text, i);
            if (previous)
                pen += static_cast<float>(stbtt_GetCodepointKernAdvance(&impl->Info, previous, cp)) * scale;
            int advance = 0, bearing = 0;
            stbtt_GetCodepointHMetrics(&impl->Info, cp, &advance, &bearing);
            if (const Baked* b = Bake(cp, bakePixels); b && b->X1 > b->X0) {
                float x = snap ? std::round(pen) : pen;
                GlyphQuad q;
                q.Min = {x + static_cast<float>(b->OffsetX) * toLayout,
                         baseline - static_cast<float>(b->OffsetY + (b->Y1 - b->Y0)) * toLayout};
                q.Max = {x + static_cast<float>(b->OffsetX + (b->X1 - b->X0)) * toLayout,
                         baseline - static_cast<float>(b->OffsetY) * toLayout};
                q.UVMin = {static_cast<float>(b->X0) * inv, static_cast<float>(b->Y1) * inv};
                q.UVMax = {static_cast<float>(b->X1) * inv, static_cast<float>(b->Y0) * inv};
                out.Quads.push_back(q);
            }
            pen += static_cast<float>(advance) * scale;
            previous = cp;
        }
        // Alignment moves the finished line as a whole.
        float shift = alignment == TextAlignment::Left     ? 0
                      : alignment == TextAlignment::Center ? -pen * 0.5f
                                                           : -pen;
        if (snap)
            shift = std::round(shift);
        for (size_t q = lineStart; q < out.Quads.size(); ++q) {
            out.Quads[q].Min.x += shift;
            out.Quads[q].Max.x += shift;
        }
        out.Width = std::max(out.Width, pen);
        ++out.Lines;
        lineStart = out.Quads.size();
        if (i >= text.size())
            break;
        ++i; // the line break
        baseline -= out.LineHeight;
    }
    out.Height = out.Ascent - static_cast<float>(impl->Descent) * scale + out.LineHeight * (out.Lines - 1);
}

Vector2 Font::Measure(std::string_view text, float pixelSize) {
    Layout(text, pixelSize, TextAlignment::Left, measured);
    return {measured.Width, measured.Height};
}

} // namespace Engine
