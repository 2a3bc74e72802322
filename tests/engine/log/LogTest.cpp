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
    Log::Error("after");
    ASSERT_EQ(outer.Entries().size(), 1u);
    EXPECT_EQ(outer.Entries()[0].Message, "after");
}
