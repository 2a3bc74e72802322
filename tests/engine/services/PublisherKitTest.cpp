/*
 * Checks that level events are appended to a file as one JSON object per line, byte for byte, and
 * that a file that cannot be written costs one warning and no more. The fixture points the static
 * PublisherKit at a file in a fresh temporary folder. It resets the kit before and after each
 * test, since static state would otherwise carry over from one test to the next.
 */
#include "engine/services/PublisherKit.h"

#include "engine/log/Log.h"
#include "engine/world/World.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdlib.h>

using namespace Engine;
namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as empty text, so a missing event file shows up as a failed
// comparison.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class PublisherKitEvents : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "qb-publisher-kit-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so it needs a writable buffer, and `pattern`
        // holds the real path afterwards.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        file = folder / "analytics.jsonl";
        PublisherKit::Reset();
        PublisherKit::SetEventFile(file);
    }
    void TearDown() override {
        PublisherKit::Reset();
        std::error_code code;
        // The overload with an error code does not throw on file system errors, so failed cleanup
        // does not fail a test.
        fs::remove_all(folder, code);
    }

    fs::path folder;
    fs::path file;
};

} // namespace

TEST_F(PublisherKitEvents, EachEventIsOneLine) {
    LogCapture log;
    PublisherKit::LevelStarted("Level1", 1);
    PublisherKit::LevelCompleted("Level1", 1, 250);
    EXPECT_TRUE(log.Entries().empty());
    EXPECT_EQ(ReadText(file),
              "{\"tag\":\"Level1\",\"level\":1,\"result\":\"started\",\"time\":0.0}\n"
              "{\"tag\":\"Level1\",\"level\":1,\"result\":\"completed\",\"score\":250,\"time\":0.0}\n");
}

TEST_F(PublisherKitEvents, EachLineIsWhatTheJsonLibraryWritesForTheSameFields) {
    struct Case {
        const char* Tag;
        int Frames; // of a sixtieth of a second each, before the event
    };
    // The tags cover quotes, backslashes, control characters, UTF-8 and empty text. The literal
    // with "ber" is split because the hex escape would otherwise swallow the b and e as further
    // digits.
    const Case cases[] = {
        {"Level1", 0},          {"Level3", 1},         {"Say \"hi\" \\ bye", 7},
        {"tab\tand\nnewline", 60}, {"ctl\x01\x1f", 90},    {"\xc3\x9c" "ber", 123},
        {"", 2},
    };
    World world;
    std::string expected;
    int level = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Tag);
        // The clock runs on across cases: the fourth event comes after 0 + 1 + 7 + 60 = 68 steps,
        // so its time is 1.133333.
        for (int i = 0; i < c.Frames; ++i)
            world.Step(1.0f / 60.0f);
        ++level;
        const bool won = level % 2 == 0;
        if (won)
            PublisherKit::LevelCompleted(c.Tag, level, -level * 100);
        else
            PublisherKit::LevelStarted(c.Tag, level);
        // The ordered variant keeps insertion order; the plain json type would sort the keys.
        nlohmann::ordered_json j;
        j["tag"] = std::string(c.Tag);
        j["level"] = level;
        j["result"] = won ? "completed" : "started";
        if (won)
            j["score"] = -level * 100;
        j["time"] = std::round(world.GetClock().Now * 1e6) / 1e6;
        expected += j.dump() + "\n";
    }
    EXPECT_EQ(ReadText(file), expected);
}

TEST_F(PublisherKitEvents, EventsThatCannotBeWrittenAreReportedOnceThenQuietly) {
    struct Case {
        const char* Name;
        std::function<bool(const fs::path&)> Break; // false: not possible here
        const char* Reason;
    };
    const Case cases[] = {
        // Stands in for a read-only folder (which root could write into anyway): fopen fails.
        {"unopenable", [](const fs::path& f) { return fs::create_directory(f); }, "Is a directory"},
        // The line is taken into the buffer and lost at the flush.
        {"full disk",
         [](const fs::path& f) {
             if (!fs::exists("/dev/full"))
                 return false;
             fs::create_symlink("/dev/full", f);
             return true;
         },
         "No space left on device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        fs::remove_all(file);
        PublisherKit::SetEventFile(file);
        // The path is broken after it has been set, so the failure arises when an event is
        // written.
        if (!c.Break(file)) {
            ADD_FAILURE() << "cannot set up " << c.Name;
            continue;
        }
        LogCapture log;
        for (int level = 1; level <= 5; ++level)
            PublisherKit::LevelStarted("Level1", level);
        ASSERT_EQ(log.Entries().size(), 1u);
        EXPECT_EQ(log.Entries()[0].Level, LogLevel::Warning);
        EXPECT_EQ(log.Count(LogLevel::Warning, file.string() + " cannot be written (" + c.Reason + ")"), 1)
            << log.Entries()[0].Message;

        // Once the file can be written again, events reach it again.
        fs::remove_all(file);
        PublisherKit::LevelFailed("Level2", 6, 10);
        EXPECT_EQ(log.Entries().size(), 1u);
        EXPECT_EQ(ReadText(file),
                  "{\"tag\":\"Level2\",\"level\":6,\"result\":\"failed\",\"score\":10,\"time\":0.0}\n");
    }
}
