// The persistent store of string keys and values the game keeps its save and settings in: one JSON
// file, rewritten whole and atomically on every change. Sized for a few hundred small entries, not a
// database, and not shared between processes.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace Engine {

class KeyValueStore {
public:
    // The store kept in `file`, read now if it exists; missing folders are created on the first write.
    // A file that cannot be read as an object of strings is moved aside to `<file>.corrupt` with a
    // warning and the store starts empty; members that are not strings are dropped the same way while
    // the rest are kept. An empty path gives an in-memory store.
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

private:
    KeyValueStore() = default;

    void Load();
    void WriteThrough();

    std::filesystem::path file;
    std::map<std::string, std::string, std::less<>> values;
    // The file lags behind memory after a failed write.
    bool isDirty = false;
    // Set when an unreadable file could not be moved aside: writing would destroy it.
    bool isWriteBlocked = false;
};

} // namespace Engine
