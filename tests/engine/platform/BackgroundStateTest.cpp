#include "engine/platform/BackgroundState.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace {

TEST(BackgroundState, MinimisingOrLosingFocusIsOnePauseAndComingBackOneReturn) {
    BackgroundState s;
    EXPECT_EQ(s.TakeChange(), std::nullopt) << "a new window is in the foreground";

    // Minimising a window also takes its focus: one pause for both.
    s.SetFocused(false);
    s.SetMinimized(true);
    EXPECT_EQ(s.TakeChange(), std::optional<bool>(true));
    EXPECT_EQ(s.TakeChange(), std::nullopt);

    // Restored but not yet focused: still in the background.
    s.SetMinimized(false);
    EXPECT_EQ(s.TakeChange(), std::nullopt);
    s.SetFocused(true);
    EXPECT_EQ(s.TakeChange(), std::optional<bool>(false));

    // A focus lost and regained between two frames is no pause at all.
    s.SetFocused(false);
    s.SetFocused(true);
    EXPECT_EQ(s.TakeChange(), std::nullopt);
    EXPECT_FALSE(s.IsInBackground());
}

} // namespace
