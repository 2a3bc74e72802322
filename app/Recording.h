// What a recording of a game holds besides the input script's lines: its first line (the game's
// version, the seed and what the run started from) and the number format that lets a replay get
// back the very float the recorded game used.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace Tovarin::Quellbrand::App {

// The version of the game this program is; a recording made by another version is not replayed.
const std::string& GameVersion();

struct RecordingHeader {
    std::string Version;
    uint32_t Seed = 0;
    bool AutoReady = false;
    // The persistent store's values when the game started (the save among them).
    std::map<std::string, std::string> Save;
    // The remote settings the game started with, as JSON text; none when it had no source.
    std::optional<std::string> RemoteSettings;
    // Set on a recording whose beginning was dropped to keep memory bounded: it starts at this
    // frame, so it can be read but not replayed.
    std::optional<int64_t> From;
};

// The first line of a recording, without the line break.
std::string HeaderLine(const RecordingHeader& header);

// Writes `value` into `out` as the shortest decimal text (at most 24 characters, no terminator
// counted) that a JSON reader turns back into this same float; a value that is not finite is
// written as 0, which is what the world makes of such a delta. The length written.
size_t FormatExact(float value, char* out, size_t size);

} // namespace Tovarin::Quellbrand::App
