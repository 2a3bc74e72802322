/*
 * Checks a static store of typed settings read from a JSON file: which reads answer, which fall
 * back to the default, and what is logged. The file is read when the source is set and again on
 * Refresh; lookups in between use the cached values. That is why tests write the file before
 * calling either one, and why the place where a LogCapture is created decides whether it sees load
 * warnings or lookup warnings. The fixture resets the store after each test, as its state is
 * static.
 */
#include "engine/services/RemoteConfig.h"

#include "engine/log/Log.h"

#include <gtest/gtest.h>

#include <fstream>
#include <stdlib.h>

using namespace Engine;
namespace fs = std::filesystem;

namespace {

// Replaces any earlier content. The stream closes on return, so the text is on file before the
// next Refresh reads it.
void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// Every test reads its own file in a fresh folder under the system's temporary folder.
class RemoteConfigTest : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "qb-remote-config-XXXXXX").string();
        // mkdtemp fills in the X characters of `pattern` in place and creates the folder. The
        // settings file itself is not created, which lets a test begin with an absent one.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        file = folder / "remote_settings.json";
    }
    void TearDown() override {
        RemoteConfig::Reset();
        fs::remove_all(folder);
    }

    // Warnings that name both the file and the key.
    int WarningsAbout(const LogCapture& log, const std::string& key) const {
        int count = 0;
        // The key is matched with its brackets, so a warning about a longer key that merely
        // contains this one is not counted.
        for (const LogEntry& e : log.Entries())
            if (e.Level == LogLevel::Warning && e.Message.find("[" + key + "]") != std::string::npos &&
                e.Message.find(file.string()) != std::string::npos)
                ++count;
        return count;
    }

    fs::path folder, file;
};

} // namespace

TEST_F(RemoteConfigTest, AFineFileAnswersTypedReads) {
    WriteText(file, R"({"Flag": true, "Lives": -3, "Speed": 2.5, "Title": "Quell", "Whole": 2})");
    LogCapture log;
    RemoteConfig::SetSourceFile(file);
    EXPECT_EQ(RemoteConfig::SourceFile(), file);
    EXPECT_TRUE(RemoteConfig::GetBool("Flag", false));
    EXPECT_EQ(RemoteConfig::GetInt("Lives", 0), -3);
    EXPECT_FLOAT_EQ(RemoteConfig::GetFloat("Speed", 0), 2.5f);
    EXPECT_EQ(RemoteConfig::GetString("Title", ""), "Quell");
    EXPECT_FLOAT_EQ(RemoteConfig::GetFloat("Whole", 0), 2.0f) << "an integer reads as a float";
    EXPECT_TRUE(RemoteConfig::HasKey("Title"));
    EXPECT_FALSE(RemoteConfig::HasKey("title"));
    EXPECT_EQ(RemoteConfig::GetInt("Missing", 9), 9);
    EXPECT_TRUE(log.Entries().empty()) << "absent keys are silent";
}

TEST_F(RemoteConfigTest, ReadsOfAnotherTypeAnswerTheDefaultAndWarn) {
    WriteText(file, R"({"Flag": true, "Lives": 3, "Speed": 2.5, "Title": "7"})");
    RemoteConfig::SetSourceFile(file);
    // Conversion goes one way: an integer can be read as a float, but 2.5 is not cut to an int and
    // the text "7" is not parsed as a number. Each default differs from the stored value, so a
    // wrong conversion could not pass for it.
    const struct {
        const char* Key;
        std::function<bool()> AnswersDefault;
    } cases[] = {
        {"Speed", [] { return RemoteConfig::GetInt("Speed", -1) == -1; }},
        {"Title", [] { return RemoteConfig::GetInt("Title", -1) == -1; }},
        {"Flag", [] { return RemoteConfig::GetInt("Flag", -1) == -1; }},
        {"Title", [] { return RemoteConfig::GetFloat("Title", -1) == -1; }},
        {"Lives", [] { return RemoteConfig::GetBool("Lives", false) == false; }},
        {"Lives", [] { return RemoteConfig::GetString("Lives", "d") == "d"; }},
    };
    for (const auto& c : cases) {
        // A fresh capture for each read, with no Refresh between them. "Title" and "Lives" come up
        // twice with different types and must warn both times, so one warning does not silence a
        // read as another type.
        LogCapture log;
        EXPECT_TRUE(c.AnswersDefault()) << c.Key;
        EXPECT_EQ(WarningsAbout(log, c.Key), 1) << c.Key;
        EXPECT_EQ(log.Entries().size(), 1u) << c.Key;
    }
}

TEST_F(RemoteConfigTest, MembersThatDoNotFitAreDroppedWithAWarningAndTheRestKept) {
    // 3000000000 is above the int limit of 2147483647, and 1e300 fits a double but not a float,
    // whose limit is about 3.4e38. Both are dropped singly, without rejecting the file.
    WriteText(file, R"({"List": [1], "Nested": {"a": 1}, "Nothing": null, "Huge": 3000000000, "Far": 1e300,
                        "Kept": 4})");
    // Created before the source is set because these warnings come from loading. The total of 5
    // also shows that HasKey on a dropped key adds none.
    LogCapture log;
    RemoteConfig::SetSourceFile(file);
    for (const char* key : {"List", "Nested", "Nothing", "Huge", "Far"}) {
        EXPECT_FALSE(RemoteConfig::HasKey(key)) << key;
        EXPECT_EQ(WarningsAbout(log, key), 1) << key;
    }
    EXPECT_EQ(log.Count(LogLevel::Warning), 5);
    EXPECT_EQ(RemoteConfig::GetInt("Kept", 0), 4);
}

TEST_F(RemoteConfigTest, AMalformedFileIsReportedAndLeavesTheCacheEmpty) {
    // Well-formed JSON, but nested 100000 arrays deep. It has to be refused with a warning like
    // the broken texts, without exhausting the stack.
    const std::string deep =
        R"({"Kept": 4, "Deep": )" + std::string(100000, '[') + std::string(100000, ']') + "}";
    // Besides broken syntax this covers valid JSON whose top level is not an object. 1e400
    // overflows even a double, so it spoils the whole file, unlike 1e300, which costs one member.
    for (const std::string& text :
         {std::string(R"({"Kept": 4,)"), std::string(""), std::string(R"([{"Kept": 4}])"), std::string("4"),
          std::string(R"({"Kept": 4, "InterCooldown": 1e400})"), deep}) {
        // A good read comes first in each round, so that the check after Refresh proves the cache
        // was emptied and not just empty from the start.
        WriteText(file, R"({"Kept": 1})");
        RemoteConfig::SetSourceFile(file);
        ASSERT_TRUE(RemoteConfig::HasKey("Kept"));

        WriteText(file, text);
        LogCapture log;
        RemoteConfig::Refresh();
        EXPECT_FALSE(RemoteConfig::HasKey("Kept"))
            << text.substr(0, 40) << ": the last good read is gone too";
        ASSERT_EQ(log.Count(LogLevel::Warning), 1) << text.substr(0, 40);
        EXPECT_NE(log.Entries()[0].Message.find("[" + file.string() + "]"), std::string::npos)
            << log.Entries()[0].Message;
    }
}

TEST_F(RemoteConfigTest, AnAbsentFileIsSilentAndRefreshPicksUpItsArrival) {
    // This capture spans the whole test, so the final check covers the first absent read, the
    // arrival and the removal.
    LogCapture log;
    RemoteConfig::SetSourceFile(file);
    EXPECT_FALSE(RemoteConfig::HasKey("Kept"));
    WriteText(file, R"({"Kept": "yes"})");
    EXPECT_FALSE(RemoteConfig::HasKey("Kept")) << "reads never go to the source";
    RemoteConfig::Refresh();
    EXPECT_EQ(RemoteConfig::GetString("Kept", ""), "yes");
    fs::remove(file);
    RemoteConfig::Refresh();
    EXPECT_FALSE(RemoteConfig::HasKey("Kept"));
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(RemoteConfigTest, ATypedCheckAnswersOnlyForAValueOfItsKindAndReportsOthersOnce) {
    WriteText(file, R"({"Flag": true, "Lives": 3, "Speed": 2.5, "Title": "loud"})");
    RemoteConfig::SetSourceFile(file);
    using Kind = RemoteConfig::Kind;
    const struct {
        const char* Key;
        Kind Asked;
        bool Answers;
    } cases[] = {
        {"Flag", Kind::Bool, true},     {"Lives", Kind::Int, true},    {"Speed", Kind::Float, true},
        {"Title", Kind::String, true},  {"Lives", Kind::Float, true},  {"Speed", Kind::Int, false},
        {"Title", Kind::Float, false},  {"Flag", Kind::Int, false},    {"Lives", Kind::Bool, false},
        {"Lives", Kind::String, false}, {"Missing", Kind::Int, false},
    };
    for (const auto& c : cases) {
        // Refresh forgets which mismatches were reported, so each row starts anew. It runs before
        // the capture so that the capture holds lookup messages alone.
        RemoteConfig::Refresh();
        LogCapture log;
        EXPECT_EQ(RemoteConfig::HasKey(c.Key, c.Asked), c.Answers) << c.Key;
        // The check without a kind tells a value of the wrong kind, which is reported, from an
        // absent key, which is silent: "Missing" expects no entry.
        const bool reported = !c.Answers && RemoteConfig::HasKey(c.Key);
        EXPECT_EQ(WarningsAbout(log, c.Key), reported ? 1 : 0) << c.Key;
        EXPECT_EQ(log.Entries().size(), reported ? 1u : 0u) << c.Key;
        // The answer was checked above; this repeat is here for the log, which must not grow.
        RemoteConfig::HasKey(c.Key, c.Asked);
        EXPECT_EQ(log.Entries().size(), reported ? 1u : 0u)
            << c.Key << ": reported once per read of the file";
    }
    LogCapture log;
    RemoteConfig::Refresh();
    EXPECT_FALSE(RemoteConfig::HasKey("Title", Kind::Float));
    EXPECT_EQ(WarningsAbout(log, "Title"), 1) << "a new read of the file reports again";
}

// A hostile file must not flood the log: whatever it holds is quoted cut short, and the warning
// still names the file.
TEST_F(RemoteConfigTest, HugeTextInTheFileIsQuotedCutShort) {
    const std::string huge(200000, 'x');
    const std::string texts[] = {
        R"({"Title": ")" + huge + "}",   // a string that never ends
        "\"" + huge + "\"",              // a string, not an object
        R"({")" + huge + R"(": [1]})",   // a huge key holding a value that is dropped
        R"({")" + huge + R"(": 1e300})", // the same with a number out of range
    };
    for (const std::string& text : texts) {
        WriteText(file, text);
        LogCapture log;
        RemoteConfig::SetSourceFile(file);
        ASSERT_EQ(log.Count(LogLevel::Warning), 1);
        const std::string& message = log.Entries()[0].Message;
        EXPECT_LT(message.size(), 1000u) << message.substr(0, 200);
        EXPECT_NE(message.find(file.string()), std::string::npos) << message.substr(0, 200);
        EXPECT_NE(message.find("bytes)"), std::string::npos) << message.substr(0, 200);
        // Compares addresses, which works because the loop variable is a reference into the array.
        // Only the first text breaks off inside a string, so only it has this parser message.
        if (&text == &texts[0]) {
            EXPECT_NE(message.find("missing closing quote"), std::string::npos)
                << "what is wrong stays whole";
        }
    }
    // This file loads properly, so the long key now reaches the log through lookups. The typed
    // check and GetInt each warn once, and both must shorten the key.
    WriteText(file, R"({")" + huge + R"(": "loud"})");
    RemoteConfig::SetSourceFile(file);
    LogCapture log;
    EXPECT_FALSE(RemoteConfig::HasKey(huge, RemoteConfig::Kind::Float));
    EXPECT_EQ(RemoteConfig::GetInt(huge, 4), 4);
    ASSERT_EQ(log.Count(LogLevel::Warning), 2);
    for (const LogEntry& e : log.Entries())
        EXPECT_LT(e.Message.size(), 1000u) << e.Message.substr(0, 200);
}
