#include "engine/platform/CanvasLayout.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace {

struct LayoutCase {
    const char* Name;
    double ViewportWidth, ViewportHeight, Ratio;
    SafeAreaInsets Insets;
    // Expected: the canvas in CSS pixels, its pixels, and the safe area (none: all of it).
    double Left, Width, Height;
    int PixelWidth, PixelHeight;
    std::optional<Rect> SafeArea;
};

TEST(CanvasLayout, PortraitFillsTheScreenLandscapeShowsACentredColumnAndTheSafeAreaIsInCanvasPixels) {
    const LayoutCase cases[] = {
        {"a portrait phone at three pixels per point", 390, 844, 3, {}, 0, 390, 844, 1170, 2532, std::nullopt},
        // A notch of 47 points at the top, a home bar of 34 at the bottom: the safe area starts 34
        // points up from the lower left and is 844 - 47 - 34 points high.
        {"a notched portrait phone", 390, 844, 3, {47, 0, 34, 0}, 0, 390, 844, 1170, 2532,
         Rect{0, 102, 1170, 2289}},
        // 390 * 16 / 9 tall in landscape: the column is 390 * 9 / 16 (219.375, rounded) wide.
        {"a landscape phone", 844, 390, 3, {}, 312, 219, 390, 657, 1170, std::nullopt},
        // The notch's side insets fall outside the centred column: nothing of them reaches it.
        {"a notched landscape phone", 844, 390, 3, {0, 47, 21, 47}, 312, 219, 390, 657, 1170,
         Rect{0, 63, 657, 1107}},
        {"a desktop browser window, one pixel per point", 1280, 720, 1, {}, 437, 405, 720, 405, 720, std::nullopt},
        {"a wide inset wider than the column cuts its side", 844, 390, 2, {0, 0, 0, 400}, 312, 219, 390, 438, 780,
         Rect{176, 0, 262, 780}},
        {"insets that leave nothing count as none", 390, 844, 2, {500, 0, 500, 0}, 0, 390, 844, 780, 1688, std::nullopt},
        {"no pixel ratio reads as one", 390, 844, 0, {}, 0, 390, 844, 390, 844, std::nullopt},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const CanvasLayout l = LayOutCanvas(c.ViewportWidth, c.ViewportHeight, c.Ratio, c.Insets);
        EXPECT_DOUBLE_EQ(l.Left, c.Left);
        EXPECT_DOUBLE_EQ(l.Top, 0);
        EXPECT_DOUBLE_EQ(l.Width, c.Width);
        EXPECT_DOUBLE_EQ(l.Height, c.Height);
        EXPECT_EQ(l.PixelWidth, c.PixelWidth);
        EXPECT_EQ(l.PixelHeight, c.PixelHeight);
        ASSERT_EQ(l.SafeArea.has_value(), c.SafeArea.has_value());
        if (c.SafeArea) {
            EXPECT_NEAR(l.SafeArea->x, c.SafeArea->x, 1e-3);
            EXPECT_NEAR(l.SafeArea->y, c.SafeArea->y, 1e-3);
            EXPECT_NEAR(l.SafeArea->width, c.SafeArea->width, 1e-3);
            EXPECT_NEAR(l.SafeArea->height, c.SafeArea->height, 1e-3);
        }
    }
}

TEST(CanvasLayout, TouchPointsBecomeCanvasPixelsFromTheLowerLeft) {
    const CanvasLayout portrait = LayOutCanvas(390, 844, 3, {});
    EXPECT_EQ(portrait.ToPixels(0, 844), Vector2(0, 0)) << "the lower left corner";
    EXPECT_EQ(portrait.ToPixels(390, 0), Vector2(1170, 2532)) << "the upper right corner";
    EXPECT_EQ(portrait.ToPixels(195, 640), Vector2(585, 612));

    // In landscape the column starts 312 points in: a touch left of it lies outside (negative x).
    const CanvasLayout landscape = LayOutCanvas(844, 390, 3, {});
    EXPECT_EQ(landscape.ToPixels(312, 390), Vector2(0, 0));
    EXPECT_LT(landscape.ToPixels(100, 200).x, 0.0f);
}

} // namespace
