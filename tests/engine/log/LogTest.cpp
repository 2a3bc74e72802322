/*
 * Checks that LogCapture collects messages while it is in scope and that Log::Excerpt shortens
 * long text.
 */
#include "engine/log/Log.h"

#include <gtest/gtest.h>

using namespace Engine;

TEST(Log, CaptureRecordsAndRestoresPreviousSink) {
    LogCapture outer;
    {
        LogCapture inner;
        Log::Warning("There is no instance of [X]");
        Log::Info("hello");
        EXPECT_EQ(inner.Count(LogLevel::Warning, "[X]"), 1);
        EXPECT_EQ(inner.Count(LogLevel::Info), 1);
        EXPECT_FALSE(inner.Contains(LogLevel::Error, ""));
    }
    // The inner capture is gone, so this reaches the outer one. The size of 1 below also proves
    // that the inner messages were not passed on.
    Log::Error("after");
    ASSERT_EQ(outer.Entries().size(), 1u);
    EXPECT_EQ(outer.Entries()[0].Message, "after");
}

TEST(Log, ExcerptCutsLongValuesShortWithoutBreakingACharacter) {
    EXPECT_EQ(Log::Excerpt("short"), "short");
    EXPECT_EQ(Log::Excerpt(std::string(Log::ExcerptBytes, 'a')), std::string(Log::ExcerptBytes, 'a'));

    const std::string huge(200000, 'x');
    const std::string cut = Log::Excerpt(huge);
    EXPECT_EQ(cut, std::string(Log::ExcerptBytes, 'x') + "… (200000 bytes)");

    // "ä" is two bytes; a cut after its first byte keeps the letter out whole.
    const std::string letters = "abcä";
    // A limit of 4 would end inside the two-byte letter, so the cut backs up to 3; the bracket
    // gives the full length, 3 + 2 = 5.
    EXPECT_EQ(Log::Excerpt(letters, 4), "abc… (5 bytes)");
    EXPECT_EQ(Log::Excerpt(letters, 3), "abc… (5 bytes)");
    EXPECT_EQ(Log::Excerpt(letters, 0), "… (5 bytes)");
}
