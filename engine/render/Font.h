// Text shaping for the renderer and the UI layer: DejaVu Sans (through stb_truetype) laid out into
// glyph quads, with the glyphs baked on demand into one grey atlas image that the back end
// uploads. Glyphs for screen text are baked at the exact pixel size asked for, so they land on
// whole pixels and stay crisp. Left-to-right text only; no shaping beyond kerning.
#pragma once

#include "engine/math/Types.h"
#include "engine/render/Image.h"
#include "engine/render/TextMesh.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Engine {

struct GlyphQuad {
    // Pixels from the layout's origin (the left end of the first line's baseline), y up.
    Vector2 Min{0.0f}, Max{0.0f};
    Vector2 UVMin{0.0f}, UVMax{0.0f};
};

struct TextLayout {
    std::vector<GlyphQuad> Quads;
    float Width = 0;      // of the widest line
    float Height = 0;     // from the first line's top to the last line's bottom
    float Ascent = 0;     // from the first baseline up to the top
    float LineHeight = 0; // from one baseline to the next
    int Lines = 0;
};

class Font {
public:
    static constexpr const char* DefaultFileName = "DejaVuSans.ttf";

    Font();
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // DejaVu Sans from fonts/ under the game's assets folder, else under the build's asset folder
    // (the build copies it there). Loaded on first use; null, with one error logged, when it is in
    // neither.
    static Font* Default();
    // Where Default() looks first (the render system passes the world's assets folder).
    static void SetAssetsRoot(std::filesystem::path root);

    bool LoadFile(const std::filesystem::path& file, std::string& error);
    bool IsLoaded() const { return !data.empty(); }

    // Lines break at '\n'. pixelSize is the height from the lowest descender to the highest ascender;
    // bakeSize is the size the glyphs are rasterised at (0: pixelSize rounded to whole pixels, for
    // screen text) and scaled from. Horizontal alignment is about x = 0.
    void Layout(std::string_view utf8, float pixelSize, TextAlignment alignment, TextLayout& out,
                float bakeSize = 0);
    // Width and height of the laid-out text.
    Vector2 Measure(std::string_view utf8, float pixelSize);

    const Image& Atlas() const { return atlas; }
    // Changes whenever glyphs are added to the atlas.
    uint64_t AtlasVersion() const { return atlasVersion; }
    // Changes when the full atlas is cleared to make room: quads laid out earlier are stale.
    uint64_t AtlasGeneration() const { return atlasGeneration; }

private:
    struct Baked {
        int X0 = 0, Y0 = 0, X1 = 0, Y1 = 0; // in the atlas
        int OffsetX = 0, OffsetY = 0;       // of the bitmap's top left from the pen, y down
    };
    const Baked* Bake(int codepoint, int bakePixels);
    void ClearAtlas();

    struct Impl;
    std::unique_ptr<Impl> impl;
    std::vector<uint8_t> data;
    Image atlas;
    uint64_t atlasVersion = 1;
    // Measure's scratch layout, kept for its buffer.
    TextLayout measured;
    uint64_t atlasGeneration = 1;
    int shelfX = 1, shelfY = 1, shelfHeight = 0;
    std::map<std::pair<int, int>, Baked> baked;
};

} // namespace Engine
