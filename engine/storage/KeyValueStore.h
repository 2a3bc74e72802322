// The persistent store of string keys and values the game keeps its save and settings in: one JSON
// file, rewritten whole and atomically on every change. Sized for a few hundred small entries, not a
// database. One process writes it at a time: a second one on the same file reads it but never writes.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace Engine {

class KeyValueStore {
public:
    // The store kept in `file`, read now if it exists; missing folders are created now, for the lock.
    // The store locks `<file>.lock` for its lifetime; when another process holds it, this store warns
    // and never writes, so that it does not overwrite the other's progress.
    // A file whose bytes cannot be read (no permission, not a file) is left alone: a warning, the
    // store starts empty and is never written this session. A file that reads but is not an object
    // of strings is moved aside with a warning and the store starts empty; members that are not
    // strings are dropped while the rest are kept, the original copied aside. Each such copy gets a
    // name of its own (`<file>.corrupt-<UTC time>`, see AsideSuffix), so an older one is never
    // replaced. An empty path gives an in-memory store.
    explicit KeyValueStore(std::filesystem::path file);
    // A store that is never written to disk (tests, tools).
    static KeyValueStore InMemory();

    KeyValueStore(KeyValueStore&&) = default;
    KeyValueStore& operator=(KeyValueStore&&) = default;
    // Two live copies would overwrite each other's file.
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    bool HasKey(std::string_view key) const;
    std::string GetString(std::string_view key, std::string_view fallback = {}) const;

    // Each change is written to disk before the call returns. A write that fails logs an error and
    // keeps the values in memory; the next change retries with everything. Text that is not valid
    // UTF-8 cannot go into a JSON string: it is saved with U+FFFD in place of the bad bytes.
    void SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Empty for an in-memory store.
    const std::filesystem::path& File() const;
    bool IsPersistent() const;
    // False when this session's changes stay in memory so that the file is not destroyed: it could
    // not be read or moved aside, or another process holds the store.
    bool CanWrite() const { return !isWriteBlocked; }

    // A key that is not in the store, for keeping a bad copy of a value: `<base>-<UTC time>`, with
    // "-2", "-3" and on when that is taken (several in the same second).
    std::string UnusedKey(std::string_view base) const;
    // "-20260314-093005": the current UTC time as a part of a name, seconds included.
    static std::string AsideSuffix();

private:
    // An open lock file whose lock ends when it closes; -1 when none is held.
    class LockFile {
    public:
        LockFile() = default;
        explicit LockFile(int fd) : fd(fd) {}
        LockFile(LockFile&& other) noexcept : fd(other.fd) { other.fd = -1; }
        LockFile& operator=(LockFile&& other) noexcept;
        ~LockFile();
        bool IsHeld() const { return fd >= 0; }

    private:
        int fd = -1;
    };

    KeyValueStore() = default;

    void Lock();
    void Load();
    void WriteThrough();

    std::filesystem::path file;
    std::map<std::string, std::string, std::less<>> values;
    // The file lags behind memory after a failed write.
    bool isDirty = false;
    // Set when writing would destroy something: a file that could not be read or moved aside, or
    // the store of another process.
    bool isWriteBlocked = false;
    LockFile lock;
};

} // namespace Engine
