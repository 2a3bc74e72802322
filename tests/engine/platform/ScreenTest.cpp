/*
 * Checks how Screen limits the resolution, safe area, frame rate and density it is given; these
 * are static, so the fixture resets them after each test.
 */
#include "engine/platform/Screen.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace {

class ScreenTest : public testing::Test {
protected:
    // Without this, one test's resolution or override would leak into the next.
    ~ScreenTest() override { Screen::Reset(); }
};

TEST_F(ScreenTest, TheSafeAreaIsTheWholeScreenUnlessANotchIsSimulated) {
    Screen::SetResolution(1125, 2436);
    EXPECT_EQ(Screen::SafeArea(), (Rect{0, 0, 1125, 2436}));
    Screen::SetSafeAreaOverride(Rect{0, 102, 1125, 2202});
    EXPECT_EQ(Screen::SafeArea(), (Rect{0, 102, 1125, 2202}));
    // A window made smaller than the notch's rectangle keeps the safe area inside it.
    Screen::SetResolution(1000, 2000);
    // The origin stays and the size is cut to fit: the width to 1000, the height to 2000 - 102 =
    // 1898.
    EXPECT_EQ(Screen::SafeArea(), (Rect{0, 102, 1000, 1898}));
    Screen::SetSafeAreaOverride(std::nullopt);
    EXPECT_EQ(Screen::SafeArea(), (Rect{0, 0, 1000, 2000}));
}

TEST_F(ScreenTest, SizesFrameRatesAndDensityKeepToSensibleValues) {
    Screen::SetResolution(0, -5);
    EXPECT_EQ(Screen::Width(), 1);
    EXPECT_EQ(Screen::Height(), 1);
    // Nothing has been set yet, so this is the default.
    EXPECT_EQ(Screen::TargetFrameRate(), -1);
    Screen::SetTargetFrameRate(30);
    EXPECT_EQ(Screen::TargetFrameRate(), 30);
    Screen::SetTargetFrameRate(0);
    EXPECT_EQ(Screen::TargetFrameRate(), -1) << "0 or less asks for the display's rate";
    Screen::SetDpi(-1);
    EXPECT_EQ(Screen::Dpi(), Screen::DefaultDpi);
    Screen::Reset();
    EXPECT_EQ(Screen::Width(), 540);
    EXPECT_EQ(Screen::Height(), 960);
}

} // namespace
