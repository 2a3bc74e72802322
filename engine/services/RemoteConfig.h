// Our stand-in for the remote configuration service: one table of typed values (bool, int, float,
// string) for the whole program, fetched from its source and cached; reads answer from the cache
// and never touch the source. The source is a JSON file holding one object of key -> value.
// Main thread only; not a settings store the game writes to.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace Engine {

class RemoteConfig {
public:
    // Takes the file as the source and reads it at once. An empty path means no source.
    static void SetSourceFile(std::filesystem::path file);
    static const std::filesystem::path& SourceFile();

    // Reads the source again; the cache is replaced whole. An absent file gives an empty cache,
    // silently. A file that is not one JSON object gives an empty cache and a warning naming the
    // file; a member whose value is not true/false, a number or a string (or a number too large
    // for its type) is dropped with a warning naming the file and the key.
    static void Refresh();

    // The kinds of value the cache holds, in the order of the typed reads.
    enum class Kind { Bool, Int, Float, String };

    // Whether the cache holds the key, whatever its value.
    static bool HasKey(std::string_view key);
    // Whether the typed read of that kind would answer the key's value (an integer is a Float as
    // well). A key holding another kind is reported once per read of the source, with the file
    // and the key, and answers false, so callers keep their own value.
    static bool HasKey(std::string_view key, Kind kind);
    // An absent key answers defaultValue silently; a key holding another type answers it with a
    // warning naming the file and the key. An integer reads as a float as well, never the other
    // way round.
    static bool GetBool(std::string_view key, bool defaultValue);
    static int GetInt(std::string_view key, int defaultValue);
    static float GetFloat(std::string_view key, float defaultValue);
    static std::string GetString(std::string_view key, std::string_view defaultValue);

    // No source and an empty cache, as at start-up (tests).
    static void Reset();
};

} // namespace Engine
