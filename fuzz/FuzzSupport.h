// What every fuzz program shares: the log kept quiet but checked (a warning or error about bad
// input must name the file it came from), the game's own asset folder, a scratch folder of the
// process's own for targets whose code reads real files, and the input as text.
// Not for the game: only the programs in fuzz/ include it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace Fuzz {

// The input as the text a file would hold.
inline std::string_view Text(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Drops every log entry, but aborts (a finding, with the message) when a warning or an error
// names neither `mustName` nor a file in the asset folder: a report about bad data that does not
// say where it comes from.
// Call again to change the name; an empty name only silences the log.
void QuietLog(std::string mustName);

// The game's asset folder in the source tree.
std::filesystem::path AssetFolder();

// A fresh folder for this process (in /dev/shm when there is one), removed at exit; ScratchClear empties it between inputs.
const std::filesystem::path& ScratchFolder();
void ScratchClear();

// Writes `text` to `file` as it stands (binary); aborts when that fails, since the target would
// then test nothing.
void WriteFile(const std::filesystem::path& file, std::string_view text);

} // namespace Fuzz
