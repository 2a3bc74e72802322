#include "engine/storage/KeyValueStore.h"

#include "engine/log/Log.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Engine;
namespace fs = std::filesystem;

namespace {

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

fs::path WithSuffix(const fs::path& path, const char* suffix) {
    fs::path result = path;
    result += suffix;
    return result;
}

// Every test works in a fresh folder of its own under the system's temporary folder.
class KeyValueStoreTest : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "qb-kvstore-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        file = folder / "save.json";
    }
    void TearDown() override {
        std::error_code code;
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, code);
        fs::remove_all(folder, code);
    }

    // Stores "coins" = "10" in `file`, then makes the next write fail with `breakWrites` and checks
    // that the failure is reported, the file keeps its old content and memory keeps the new value.
    // `repair` removes whatever of the cause the failed write left; the next call must then save.
    template <typename Break, typename Repair>
    void ExpectFailedWriteKeepsValues(Break breakWrites, Repair repair) {
        KeyValueStore store(file);
        store.SetString("coins", "10");
        const std::string before = ReadText(file);
        breakWrites();
        {
            LogCapture log;
            store.SetString("coins", "11");
            ASSERT_EQ(log.Entries().size(), 1u);
            EXPECT_EQ(log.Count(LogLevel::Error, file.string()), 1);
        }
        EXPECT_EQ(store.GetString("coins"), "11");
        EXPECT_EQ(ReadText(file), before);
        EXPECT_EQ(KeyValueStore(file).GetString("coins"), "10");

        repair();
        LogCapture log;
        // The same value again: only the earlier failure makes this call write.
        store.SetString("coins", "11");
        EXPECT_TRUE(log.Entries().empty());
        EXPECT_EQ(KeyValueStore(file).GetString("coins"), "11");
        EXPECT_FALSE(fs::exists(WithSuffix(file, ".tmp")));
    }

    fs::path folder;
    fs::path file;
};

} // namespace

TEST_F(KeyValueStoreTest, RoundTripsAcrossInstances) {
    const fs::path nested = folder / "a" / "b" / "save.json";
    const std::string record = R"({"name": "Rin \"the\" bold", "scores": [1, 2], "path": "C:\\x"})";
    const std::string tricky = std::string("line\nbreak\ttab \x01 nul:") + '\0' + " end \xC3\xA9\xE2\x82\xAC";
    {
        KeyValueStore store(nested);
        EXPECT_TRUE(store.IsPersistent());
        EXPECT_EQ(store.File(), nested);
        store.SetString("record", record);
        store.SetString("tricky", tricky);
        store.SetString("empty", "");
        store.SetString("gone", "soon");
        store.DeleteKey("gone");
        store.SetString("coins", "1");
        store.SetString("coins", "2");
    }
    KeyValueStore store(nested);
    EXPECT_EQ(store.GetString("record"), record);
    EXPECT_EQ(store.GetString("tricky"), tricky);
    EXPECT_TRUE(store.HasKey("empty"));
    EXPECT_EQ(store.GetString("empty", "fallback"), "");
    EXPECT_FALSE(store.HasKey("gone"));
    EXPECT_EQ(store.GetString("gone", "fallback"), "fallback");
    EXPECT_EQ(store.GetString("coins"), "2");
    EXPECT_FALSE(fs::exists(WithSuffix(nested, ".tmp")));

    store.DeleteAll();
    EXPECT_FALSE(store.HasKey("coins"));
    EXPECT_FALSE(KeyValueStore(nested).HasKey("record"));
}

TEST_F(KeyValueStoreTest, FileContentDependsOnlyOnTheValues) {
    const fs::path other = folder / "other.json";
    KeyValueStore first(file);
    first.SetString("b", "2");
    first.SetString("a", "1");
    first.SetString("c", "3");
    KeyValueStore second(other);
    second.SetString("c", "3");
    second.SetString("a", "1");
    second.SetString("b", "x");
    second.SetString("b", "2");
    EXPECT_EQ(ReadText(file), ReadText(other));
}

TEST_F(KeyValueStoreTest, InMemoryStoreNeverTouchesTheDisk) {
    KeyValueStore store = KeyValueStore::InMemory();
    EXPECT_FALSE(store.IsPersistent());
    EXPECT_TRUE(store.File().empty());
    store.SetString("k", "v");
    EXPECT_EQ(store.GetString("k"), "v");
    store.DeleteKey("k");
    EXPECT_FALSE(store.HasKey("k"));
    EXPECT_TRUE(fs::is_empty(folder));
}

TEST_F(KeyValueStoreTest, HalfWrittenTemporaryFileIsIgnoredThenReplaced) {
    {
        KeyValueStore store(file);
        store.SetString("coins", "10");
    }
    // What a crash between opening and renaming the temporary file leaves behind.
    WriteText(WithSuffix(file, ".tmp"), R"({"coins": "99", "lev)");

    LogCapture log;
    KeyValueStore store(file);
    EXPECT_TRUE(log.Entries().empty());
    EXPECT_EQ(store.GetString("coins"), "10");

    store.SetString("level", "2");
    EXPECT_FALSE(fs::exists(WithSuffix(file, ".tmp")));
    KeyValueStore reread(file);
    EXPECT_EQ(reread.GetString("coins"), "10");
    EXPECT_EQ(reread.GetString("level"), "2");
}

TEST_F(KeyValueStoreTest, CorruptFileIsMovedAsideWithAWarning) {
    struct Case {
        std::string Content;
        const char* Problem;
    };
    const Case cases[] = {
        {R"({"coins": "10", "level": )" + std::string(100000, '[') + std::string(100000, ']') + "}",
         "not valid JSON (line 1, column 281: arrays and objects nest deeper than 256 levels)"},
        {"", "not valid JSON"},
        {"this is not json", "not valid JSON"},
        {R"({"coins": "10", "level": )", "not valid JSON"},
        {R"({"coins": "10"} trailing)", "not valid JSON"},
        {R"(["coins", "10"])", "does not hold a JSON object"},
        {R"("coins")", "does not hold a JSON object"},
        {"42", "does not hold a JSON object"},
    };
    const fs::path aside = WithSuffix(file, ".corrupt");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Content.substr(0, 40));
        WriteText(aside, "an older corrupt file");
        WriteText(file, c.Content);
        LogCapture log;
        KeyValueStore store(file);
        ASSERT_EQ(log.Entries().size(), 1u);
        EXPECT_EQ(log.Count(LogLevel::Warning, file.string()), 1);
        EXPECT_EQ(log.Count(LogLevel::Warning, c.Problem), 1);
        EXPECT_FALSE(store.HasKey("coins"));
        EXPECT_EQ(store.GetString("coins", "0"), "0");
        EXPECT_FALSE(fs::exists(file));
        EXPECT_EQ(ReadText(aside), c.Content);

        store.SetString("coins", "1");
        EXPECT_EQ(KeyValueStore(file).GetString("coins"), "1");
        EXPECT_EQ(ReadText(aside), c.Content);
    }
}

TEST_F(KeyValueStoreTest, MembersThatAreNotStringsAreDroppedAndTheRestKept) {
    const std::string original =
        R"({"coins": "10", "level": 3, "flags": {"sound": "on"}, "list": ["a"], "name": "Rin", "off": null})";
    WriteText(file, original);
    {
        LogCapture log;
        KeyValueStore store(file);
        ASSERT_EQ(log.Entries().size(), 1u);
        const std::string& warning = log.Entries()[0].Message;
        EXPECT_EQ(log.Entries()[0].Level, LogLevel::Warning);
        for (const char* name : {"\"level\"", "\"flags\"", "\"list\"", "\"off\"", "save.json"})
            EXPECT_NE(warning.find(name), std::string::npos) << name << " missing from: " << warning;
        EXPECT_EQ(warning.find("\"sound\""), std::string::npos) << warning;
        EXPECT_EQ(store.GetString("coins"), "10");
        EXPECT_EQ(store.GetString("name"), "Rin");
        EXPECT_FALSE(store.HasKey("level"));
        EXPECT_FALSE(store.HasKey("sound"));
        EXPECT_EQ(ReadText(WithSuffix(file, ".corrupt")), original);
    }
    // The file was rewritten with the good members, so the next start is quiet.
    LogCapture log;
    KeyValueStore store(file);
    EXPECT_TRUE(log.Entries().empty());
    EXPECT_EQ(store.GetString("coins"), "10");
    EXPECT_EQ(store.GetString("name"), "Rin");
}

TEST_F(KeyValueStoreTest, FailedWriteWhenTheTemporaryPathIsTaken) {
    const fs::path temporary = WithSuffix(file, ".tmp");
    ExpectFailedWriteKeepsValues([&] { fs::create_directory(temporary); }, [&] { fs::remove(temporary); });
}

TEST_F(KeyValueStoreTest, FailedWriteWhenTheDiskIsFull) {
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full to stand in for a full disk";
    // Nothing to repair: after the failed write the store removes its temporary path, the link included.
    ExpectFailedWriteKeepsValues([&] { fs::create_symlink("/dev/full", WithSuffix(file, ".tmp")); }, [] {});
}

TEST_F(KeyValueStoreTest, FailedWriteIntoAReadOnlyFolder) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root can write into a read-only folder";
    ExpectFailedWriteKeepsValues(
        [&] { fs::permissions(folder, fs::perms::owner_write, fs::perm_options::remove); },
        [&] { fs::permissions(folder, fs::perms::owner_write, fs::perm_options::add); });
}

TEST_F(KeyValueStoreTest, TextThatIsNotUtf8IsSavedWithReplacementCharacters) {
    KeyValueStore store(file);
    LogCapture log;
    store.SetString("name", "R\xFFin");
    EXPECT_EQ(log.Count(LogLevel::Warning, "\"name\""), 1);
    EXPECT_EQ(store.GetString("name"), "R\xFFin");
    EXPECT_EQ(KeyValueStore(file).GetString("name"), "R\xEF\xBF\xBDin");

    log.Clear();
    store.SetString("name", "R\xC3\xA9in \xF0\x9F\x94\xA5");
    EXPECT_TRUE(log.Entries().empty());
}
