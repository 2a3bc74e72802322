/*
 * Tests KeyValueStore, a map of strings saved to a JSON file after changes, on real files in a
 * folder made for each test. Most tests prepare the file or the folder, open a store while
 * LogCapture collects messages, then compare three things: what the store answers, what the log
 * says and what is on disk. Only one store at a time may write a file, so a store opened while
 * another is alive can read but warns. The order of scopes and log checks below depends on that.
 * Tests about permissions run their body through AsOrdinaryUser.
 */
#include "engine/storage/KeyValueStore.h"

#include "engine/log/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <grp.h>
#include <iterator>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace Engine;
namespace fs = std::filesystem;

namespace {

// Binary mode, so that comparisons are byte for byte. A file that cannot be opened reads as an
// empty string.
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
    // += adds to the file name itself, where / would start a new path component: "save.json" and
    // ".tmp" give "save.json.tmp".
    result += suffix;
    return result;
}

// Files of `folder` whose names begin with `prefix`, sorted.
std::vector<fs::path> FilesStartingWith(const fs::path& folder, const std::string& prefix) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().rfind(prefix, 0) == 0)
            found.push_back(entry.path());
    // A directory is listed in no fixed order, and std::set_difference, used on these lists, needs
    // sorted input.
    std::sort(found.begin(), found.end());
    return found;
}

// Runs `body` as an ordinary user, where a permission is a permission (root reads and writes
// anything): in a child process that gives up root, when the tests run as root. `body` returns a
// report for the test to check; an empty string means the child could not give up root.
std::string AsOrdinaryUser(const std::function<std::string()>& body) {
    // An ordinary user needs no child, so `body` runs right here.
    if (::geteuid() != 0)
        return body();
    int channel[2];
    if (::pipe(channel) != 0)
        return {};
    // The child works on a copy of memory: variables it changes and checks it fails do not reach
    // this process. That is why `body` puts its findings in a string, which comes back through the
    // pipe. Changes to files are shared as usual.
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        std::string report;
        // The user id goes last, because giving it up also takes away the right to change the
        // groups.
        if (::setgroups(0, nullptr) == 0 && ::setgid(65534) == 0 && ::setuid(65534) == 0)
            report = body();
        // A write to a pipe may take only part of the data, so it repeats from where the last one
        // stopped. The child then leaves with _exit, so the test runner's exit handlers do not run
        // a second time in the copy.
        for (size_t done = 0; done < report.size();) {
            const ssize_t n = ::write(channel[1], report.data() + done, report.size() - done);
            if (n <= 0)
                break;
            done += static_cast<size_t>(n);
        }
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string report;
    char buffer[4096];
    // read returns 0 only when every write end is closed, so this process had to close its own
    // first. Reading comes before waitpid because a report larger than the pipe can hold would
    // block the child, and each process would wait for the other.
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, static_cast<size_t>(n));
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return report;
}

// Every test works in a fresh folder of its own under the system's temporary folder.
class KeyValueStoreTest : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X's in this very buffer, so afterwards `pattern` is the name of the
        // folder it made.
        std::string pattern = (fs::temp_directory_path() / "qb-kvstore-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        file = folder / "save.json";
    }
    void TearDown() override {
        // Tests take away permissions on the folder, and its files can only be removed once it is
        // writable again. The error code keeps a failed cleanup from throwing.
        std::error_code code;
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, code);
        fs::remove_all(folder, code);
    }

    // Stores "coins" = "10" in `file`, then makes the next write fail with `breakWrites` and checks
    // that the failure is reported, the file keeps its old content and memory keeps the new value.
    // `repair` removes whatever of the cause the failed write left; the next call must then save.
    template <typename Break, typename Repair>
    void ExpectFailedWriteKeepsValues(Break breakWrites, Repair repair) {
        // This store lives through the whole helper, because the unsaved change is known only to
        // it. The stores opened for checking below are second ones on the same file: they read
        // what is on disk and cannot save.
        KeyValueStore store(file);
        store.SetString("coins", "10");
        const std::string before = ReadText(file);
        breakWrites();
        {
            // The capture ends with this block, before the checking store below logs its own
            // warning that the file is in use.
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
        // Checked before the next line, whose second store logs a warning of its own.
        EXPECT_TRUE(log.Entries().empty());
        EXPECT_EQ(KeyValueStore(file).GetString("coins"), "11");
        EXPECT_TRUE(FilesStartingWith(folder, "save.json.tmp").empty());
    }

    // Where this process's writes of `file` go before the rename.
    fs::path Temporary() const { return WithSuffix(file, (".tmp-" + std::to_string(::getpid())).c_str()); }
    // Matches every name that begins this way, the plain ".corrupt" as well as longer ones.
    std::vector<fs::path> AsideCopies() const { return FilesStartingWith(folder, "save.json.corrupt"); }

    fs::path folder;
    fs::path file;
};

} // namespace

TEST_F(KeyValueStoreTest, RoundTripsAcrossInstances) {
    // Neither "a" nor "b" exists yet, so the store has to create the folders on the way.
    const fs::path nested = folder / "a" / "b" / "save.json";
    const std::string record = R"({"name": "Rin \"the\" bold", "scores": [1, 2], "path": "C:\\x"})";
    // The zero byte is added as a char because a literal would end there. With the quotes, control
    // characters and multi-byte text it shows that values are escaped on the way out and restored
    // on the way in.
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
    // The first store had to be gone by now: this one writes below, which it could not do while
    // the other held the file.
    KeyValueStore store(nested);
    EXPECT_EQ(store.GetString("record"), record);
    EXPECT_EQ(store.GetString("tricky"), tricky);
    EXPECT_TRUE(store.HasKey("empty"));
    // An empty string is a stored value, so the fallback is not used for it.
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
    // A value that was later replaced must leave no trace either, and neither may the order of the
    // calls.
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

TEST_F(KeyValueStoreTest, HalfWrittenTemporaryFilesAreIgnoredAndCleanedUp) {
    {
        KeyValueStore store(file);
        store.SetString("coins", "10");
    }
    // What crashes between opening and renaming the temporary file leave behind: this process's
    // name, another's, and the name older versions used.
    for (const char* suffix : {".tmp", ".tmp-1", ".tmp-4194303"})
        WriteText(WithSuffix(file, suffix), R"({"coins": "99", "lev)");
    WriteText(Temporary(), R"({"coins": "98")");

    LogCapture log;
    KeyValueStore store(file);
    EXPECT_TRUE(log.Entries().empty());
    EXPECT_EQ(store.GetString("coins"), "10");
    EXPECT_TRUE(FilesStartingWith(folder, "save.json.tmp").empty()) << "the store's owner removes them";

    store.SetString("level", "2");
    EXPECT_TRUE(FilesStartingWith(folder, "save.json.tmp").empty());
    // `store` is still open, so this one only reads; it shows that both the old value and the new
    // one reached the file.
    KeyValueStore reread(file);
    EXPECT_EQ(reread.GetString("coins"), "10");
    EXPECT_EQ(reread.GetString("level"), "2");
}

TEST_F(KeyValueStoreTest, EachCorruptFileIsMovedAsideUnderANameOfItsOwn) {
    struct Case {
        std::string Content;
        const char* Problem;
    };
    // In the first case 25 characters come before the arrays and the object is level 1. The 256th
    // bracket is therefore the first one too deep, at column 25 + 256 = 281. The last three are
    // valid JSON with something other than an object at the top, which gets a message of its own.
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
    // A copy kept by an older version, and every copy of the cases before: none may be replaced.
    WriteText(WithSuffix(file, ".corrupt"), "an older corrupt file");
    std::vector<std::string> kept = {"an older corrupt file"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Content.substr(0, 40));
        WriteText(file, c.Content);
        const std::vector<fs::path> before = AsideCopies();
        // Has to exist before the store, which reads the file and logs in its constructor.
        LogCapture log;
        KeyValueStore store(file);
        ASSERT_EQ(log.Entries().size(), 1u);
        EXPECT_EQ(log.Count(LogLevel::Warning, file.string()), 1);
        EXPECT_EQ(log.Count(LogLevel::Warning, c.Problem), 1);
        // Nothing is rescued from a bad file, even where "coins" itself could still be read.
        EXPECT_FALSE(store.HasKey("coins"));
        EXPECT_EQ(store.GetString("coins", "0"), "0");
        EXPECT_FALSE(fs::exists(file));

        const std::vector<fs::path> after = AsideCopies();
        ASSERT_EQ(after.size(), before.size() + 1);
        std::vector<fs::path> added;
        // What is in the later list but not in the earlier one is the copy made in this round,
        // whatever name the store chose for it.
        std::set_difference(after.begin(), after.end(), before.begin(), before.end(),
                            std::back_inserter(added));
        ASSERT_EQ(added.size(), 1u);
        EXPECT_EQ(ReadText(added[0]), c.Content);
        EXPECT_EQ(log.Count(LogLevel::Warning, "moved it to '" + added[0].string() + "'"), 1);
        kept.push_back(c.Content);

        // The move left nothing at `file`, so this save creates it anew and the store goes on as
        // usual.
        store.SetString("coins", "1");
        EXPECT_EQ(KeyValueStore(file).GetString("coins"), "1");
    }
    std::vector<std::string> contents;
    for (const fs::path& copy : AsideCopies())
        contents.push_back(ReadText(copy));
    // The copies come in order of name and `kept` in order of the cases, so both are sorted. A
    // copy that had been replaced would show up as a missing text.
    std::sort(contents.begin(), contents.end());
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(contents, kept) << "every bad file is still there";
}

TEST_F(KeyValueStoreTest, AFileThatCannotBeReadIsLeftAloneAndNeverOverwritten) {
    // No permission to read it: the store cannot tell what it holds, so it is no corrupt file.
    fs::permissions(folder, fs::perms::all);
    const std::string saved = R"({"coins": "10"})";
    WriteText(file, saved);
    fs::permissions(file, fs::perms::owner_write);
    const std::string report = AsOrdinaryUser([&] {
        LogCapture log;
        KeyValueStore store(file);
        store.SetString("coins", "1");
        store.DeleteAll();
        // CanWrite and HasKey go into the report along with one line for each log entry, so the
        // number of newlines checked below is the number of entries.
        std::string r = store.CanWrite() ? "writes" : "blocked";
        r += " has=" + std::to_string(store.HasKey("coins"));
        for (const LogEntry& e : log.Entries())
            r += "\n" + std::string(ToString(e.Level)) + ": " + e.Message;
        return r;
    });
    if (report.empty())
        GTEST_SKIP() << "cannot run as an ordinary user";
    EXPECT_EQ(report.rfind("blocked has=0\nwarning: ", 0), 0u) << report;
    EXPECT_NE(report.find(file.string() + "' cannot be read (Permission denied)"), std::string::npos)
        << report;
    EXPECT_NE(report.find("nothing is saved this session"), std::string::npos) << report;
    EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 1)
        << "one warning, no error per change: " << report;
    // Gives back the right to read, which the comparison on the next line needs.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(ReadText(file), saved);
    EXPECT_TRUE(AsideCopies().empty());

    // Something else than a file at its place is left alone the same way.
    fs::remove(file);
    // A directory cannot be read as a save, but it is no damaged save either: it gets a warning,
    // stays where it is and blocks writing.
    fs::create_directory(file);
    LogCapture log;
    KeyValueStore store(file);
    EXPECT_EQ(log.Count(LogLevel::Warning, "is not a regular file"), 1);
    EXPECT_FALSE(store.CanWrite());
    store.SetString("coins", "1");
    EXPECT_TRUE(fs::is_directory(file));
    EXPECT_TRUE(AsideCopies().empty());
}

TEST_F(KeyValueStoreTest, InAReadOnlyFolderTheReportSaysWhatHappenedAndTheFileIsKept) {
    struct Case {
        const char* Content;
        const char* Happened; // and nothing claims the file went anywhere
    };
    // The first text is not valid JSON and would be moved aside. The second is valid but has a
    // member that is not a string, so the original would be copied before the file is rewritten.
    // When that step fails the store stops writing, because a save would destroy the only
    // original.
    const Case cases[] = {
        {"{broken", "; it could not be moved to '"},
        {R"({"coins": "10", "level": 3})", "the original could not be copied to '"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Content);
        fs::permissions(folder, fs::perms::all);
        WriteText(file, c.Content);
        // Everyone may read and write the file itself, which leaves the folder as the reason for
        // the failure.
        fs::permissions(file, fs::perms::all);
        // The move or copy aside needs to write into the folder, which is read-only.
        fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
        const std::string report = AsOrdinaryUser([&] {
            LogCapture log;
            KeyValueStore store(file);
            store.SetString("coins", "1");
            std::string r = store.CanWrite() ? "writes" : "blocked";
            for (const LogEntry& e : log.Entries())
                r += "\n" + std::string(ToString(e.Level)) + ": " + e.Message;
            return r;
        });
        if (report.empty())
            GTEST_SKIP() << "cannot run as an ordinary user";
        EXPECT_EQ(report.rfind("blocked\nerror: ", 0), 0u) << report;
        EXPECT_NE(report.find(c.Happened), std::string::npos) << report;
        EXPECT_NE(report.find("Permission denied"), std::string::npos) << report;
        // These are the phrases that report a successful move or copy.
        for (const char* claim : {"moved it", "the original is in"})
            EXPECT_EQ(report.find(claim), std::string::npos) << "nothing was moved or copied: " << report;
        EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 1) << report;
        EXPECT_EQ(ReadText(file), c.Content);
    }
}

TEST_F(KeyValueStoreTest, ASecondStoreOnTheSameFileWarnsAndNeverWrites) {
    KeyValueStore first(file);
    first.SetString("coins", "10");
    {
        LogCapture log;
        // Both stores are in one process, so the lock has to tell stores apart and not just
        // processes.
        KeyValueStore second(file);
        ASSERT_EQ(log.Entries().size(), 1u);
        EXPECT_EQ(log.Count(LogLevel::Warning, file.string() + "' is in use by another running copy"), 1);
        EXPECT_FALSE(second.CanWrite());
        EXPECT_EQ(second.GetString("coins"), "10") << "it still reads the progress";
        // These changes are refused on disk without a message; the later read of "coins" still
        // finds 10.
        second.SetString("coins", "3");
        second.DeleteKey("coins");
        EXPECT_EQ(log.Entries().size(), 1u) << "quiet after the one warning";
        EXPECT_TRUE(first.CanWrite());
        first.SetString("level", "2");
    }
    // The lock moves along with the store. `first` stays in scope to the end of the test, so if it
    // kept the lock, `next` below could not write.
    KeyValueStore reread = std::move(first);
    EXPECT_EQ(KeyValueStore(file).GetString("coins"), "10");
    // Assigning over the store drops the one it held, and the lock with it.
    reread = KeyValueStore::InMemory();
    // The lock went with the first store: the next one writes.
    LogCapture log;
    KeyValueStore next(file);
    EXPECT_TRUE(log.Entries().empty());
    EXPECT_TRUE(next.CanWrite());
    EXPECT_EQ(next.GetString("level"), "2");
    next.SetString("coins", "11");
    EXPECT_EQ(KeyValueStore(file).GetString("coins"), "11");
}

TEST_F(KeyValueStoreTest, UnusedKeysForBadCopiesNeverRepeat) {
    KeyValueStore store = KeyValueStore::InMemory();
    std::vector<std::string> keys;
    for (int i = 0; i < 3; ++i) {
        keys.push_back(store.UnusedKey("Save.corrupt"));
        EXPECT_EQ(keys.back().rfind("Save.corrupt-", 0), 0u) << keys.back();
        // Storing under the key makes it a used one, so the next call has to come up with another.
        store.SetString(keys.back(), std::to_string(i));
    }
    std::sort(keys.begin(), keys.end());
    // std::unique only finds equal neighbours, hence the sort; it returns the end when nothing was
    // repeated.
    EXPECT_EQ(std::unique(keys.begin(), keys.end()), keys.end());
}

TEST_F(KeyValueStoreTest, MembersThatAreNotStringsAreDroppedAndTheRestKept) {
    // One member of each kind that is not a string: number, object, array and null. "sound" is a
    // string, but inside an object, so it must neither be named in the warning nor turn up as a
    // key.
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
        const std::vector<fs::path> copies = AsideCopies();
        ASSERT_EQ(copies.size(), 1u);
        // The copy is the whole original text, so the dropped members can still be found there.
        EXPECT_EQ(ReadText(copies[0]), original);
        EXPECT_NE(warning.find(copies[0].string()), std::string::npos) << warning;
    }
    // The file was rewritten with the good members, so the next start is quiet.
    LogCapture log;
    KeyValueStore store(file);
    EXPECT_TRUE(log.Entries().empty());
    EXPECT_EQ(store.GetString("coins"), "10");
    EXPECT_EQ(store.GetString("name"), "Rin");
}

TEST_F(KeyValueStoreTest, FailedWriteWhenTheTemporaryPathIsTaken) {
    // A directory cannot be opened as a file for writing, so the save fails before a byte is
    // written. Removing a path that is already gone is no error, so the repair works whether or
    // not the store cleaned up.
    ExpectFailedWriteKeepsValues([&] { fs::create_directory(Temporary()); },
                                 [&] { fs::remove(Temporary()); });
}

TEST_F(KeyValueStoreTest, FailedWriteWhenTheDiskIsFull) {
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full to stand in for a full disk";
    // Nothing to repair: after the failed write the store removes its temporary path, the link included.
    ExpectFailedWriteKeepsValues([&] { fs::create_symlink("/dev/full", Temporary()); }, [] {});
}

TEST_F(KeyValueStoreTest, FailedWriteIntoAReadOnlyFolder) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root can write into a read-only folder";
    // Without write permission on the folder no temporary file can be created in it, though `file`
    // itself stays readable.
    ExpectFailedWriteKeepsValues(
        [&] { fs::permissions(folder, fs::perms::owner_write, fs::perm_options::remove); },
        [&] { fs::permissions(folder, fs::perms::owner_write, fs::perm_options::add); });
}

TEST_F(KeyValueStoreTest, TextThatIsNotUtf8IsSavedWithReplacementCharacters) {
    KeyValueStore store(file);
    LogCapture log;
    store.SetString("name", "R\xFFin");
    EXPECT_EQ(log.Count(LogLevel::Warning, "\"name\""), 1);
    // Memory keeps the exact bytes; only the file gets U+FFFD, the bytes EF BF BD, in place of the
    // bad one.
    EXPECT_EQ(store.GetString("name"), "R\xFFin");
    EXPECT_EQ(KeyValueStore(file).GetString("name"), "R\xEF\xBF\xBDin");

    // Also drops the warning from the second store opened just above, which would spoil the empty
    // check below.
    log.Clear();
    store.SetString("name", "R\xC3\xA9in \xF0\x9F\x94\xA5");
    EXPECT_TRUE(log.Entries().empty());
}
