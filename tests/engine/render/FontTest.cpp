/*
 * Checks how the default font turns a string into positioned glyph quads. Layout fills a result
 * passed in by the caller, while Measure returns only the size. The tests look at pixel alignment,
 * scaling, the three alignments and malformed text, in a space where y grows upwards.
 */
#include "engine/render/Font.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Engine;

namespace {

class FontTest : public testing::Test {
protected:
    // The check sits here and not in a constructor because ASSERT returns from its function, which
    // a constructor does not allow. A failure here also keeps the test body from running with a
    // null font.
    void SetUp() override {
        font = Font::Default();
        ASSERT_NE(font, nullptr) << "the build copies DejaVuSans.ttf into its asset folder";
    }
    Font* font = nullptr;
};

TEST_F(FontTest, ScreenTextLandsOnWholePixelsAndGrowsWithItsSize) {
    TextLayout layout;
    font->Layout("Level 12", 24, TextAlignment::Left, layout);
    ASSERT_EQ(layout.Quads.size(), 7u) << "one quad per visible glyph, none for the space";
    for (const GlyphQuad& q : layout.Quads) {
        EXPECT_EQ(q.Min.x, std::round(q.Min.x));
        EXPECT_EQ(q.Min.y, std::round(q.Min.y));
        EXPECT_EQ(q.Max.x - q.Min.x, std::round(q.Max.x - q.Min.x)) << "glyphs are baked at the size drawn";
        EXPECT_LT(q.UVMin.x, q.UVMax.x);
        EXPECT_GT(q.UVMin.y, q.UVMax.y) << "the bitmap's top row is the quad's top";
    }
    EXPECT_NEAR(layout.Height, 24, 1.0f);
    const Vector2 small = font->Measure("Level 12", 12), big = font->Measure("Level 12", 48);
    // Going from size 12 to 48 should make the text four times as wide; the margin leaves room for
    // widths that do not scale exactly.
    EXPECT_NEAR(big.x / small.x, 4, 0.3f);
    EXPECT_GT(font->Measure("Level 123", 24).x, layout.Width);
}

TEST_F(FontTest, AlignmentMovesEachLineAboutTheOrigin) {
    TextLayout left, centre, right;
    font->Layout("HP\n-25 hp", 32, TextAlignment::Left, left);
    font->Layout("HP\n-25 hp", 32, TextAlignment::Center, centre);
    font->Layout("HP\n-25 hp", 32, TextAlignment::Right, right);
    EXPECT_EQ(left.Lines, 2);
    // The second line adds one line height to the font size.
    EXPECT_NEAR(left.Height, 32 + left.LineHeight, 1.0f);
    ASSERT_EQ(left.Quads.size(), centre.Quads.size());
    // The last glyph of the longer second line ends near the origin when right-aligned and is
    // centred on it when centred.
    EXPECT_NEAR(right.Quads.back().Max.x, 0, 4.0f);
    // The second line is the longest, so it sets Width, and centring moves it left by half of
    // that.
    EXPECT_NEAR(centre.Quads.back().Max.x, left.Quads.back().Max.x - left.Width / 2, 1.0f);
    EXPECT_LT(left.Quads.back().Max.y, left.Quads.front().Min.y) << "the second line is below the first";
}

TEST_F(FontTest, BrokenUtf8AndUnknownCharactersDoNotStopTheText) {
    TextLayout layout;
    // 0xff never occurs in UTF-8, and 0xc3 announces a second byte that the b is not. The literal
    // is split there because the compiler would otherwise read the b as another hex digit. The
    // last three bytes are a valid euro sign.
    font->Layout("a\xff\xc3"
                 "b \xe2\x82\xac",
                 20, TextAlignment::Left, layout);
    EXPECT_GE(layout.Quads.size(), 3u);
    EXPECT_GT(layout.Width, 0);
    // The layout still holds the previous text, so this also shows that Layout replaces old quads.
    font->Layout("", 20, TextAlignment::Left, layout);
    EXPECT_TRUE(layout.Quads.empty());
}

} // namespace
