#include "tools/icon/GameIcon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

using Tovarin::Quellbrand::Tools::DrawGameIcon;

TEST(GameIcon, ARoundedOpaqueTileOnATransparentSquareTheSameEveryTime) {
    for (int size : {16, 48, 256}) {
        SCOPED_TRACE(size);
        const auto icon = DrawGameIcon(size);
        ASSERT_EQ(icon.Size, size);
        ASSERT_EQ(icon.Pixels.size(), static_cast<size_t>(size) * size);
        // The corners lie outside the rounded tile, the middle and the edges' midpoints inside it.
        for (auto [x, y] : {std::pair{0, 0}, {size - 1, 0}, {0, size - 1}, {size - 1, size - 1}})
            EXPECT_EQ(icon.At(x, y).a, 0) << x << "," << y;
        for (auto [x, y] : {std::pair{size / 2, size / 2}, {size / 2, size / 10}, {size / 10, size / 2}})
            EXPECT_EQ(icon.At(x, y).a, 255) << x << "," << y;
        const auto again = DrawGameIcon(size);
        EXPECT_EQ(0, std::memcmp(again.Pixels.data(), icon.Pixels.data(), icon.Pixels.size() * sizeof icon.Pixels[0]));
    }
}

TEST(GameIcon, TheEmberAtTheBossesHeartIsTheBrightestAndTheBossStandsOutFromTheSky) {
    const auto icon = DrawGameIcon(256);
    auto brightness = [&](int x, int y) {
        const auto c = icon.At(x, y);
        return c.r + c.g + c.b;
    };
    int brightest = 0;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            brightest = std::max(brightest, brightness(x, y));
    EXPECT_EQ(brightness(128, 128), brightest);
    // The stone body, lit by the ember, stands out from the night sky beside the head.
    EXPECT_GT(brightness(100, 150), brightness(40, 200) + 60);
    // The ring in front of the legs glows orange: red above green above blue.
    const auto ring = icon.At(128, static_cast<int>((0.33f - 0.12f) * 256));
    EXPECT_GT(ring.r, ring.g);
    EXPECT_GT(ring.g, ring.b);
}

TEST(GameIcon, ASizeOutsideTheRangeIsClampedToIt) {
    EXPECT_EQ(DrawGameIcon(1).Size, 16);
    EXPECT_EQ(DrawGameIcon(100000).Size, 512);
}

} // namespace
