// A player's bug report: what the game's log said and the recording of the game so far, saved
// together in a folder of their own under the data folder's `bug-reports`, for the player to send
// and for us to replay (`quellbrand --headless --input <folder>/recording.jsonl`).
#pragma once

#include "engine/log/Log.h"

#include <cstddef>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>

namespace Tovarin::Quellbrand::App {

class Recorder;

// Keeps the last entries of the engine log while it lives, passing each on as before (to the
// sink there was, else to stderr).
class LogKeeper {
public:
    explicit LogKeeper(size_t maxBytes = 1 << 20);
    ~LogKeeper();
    LogKeeper(const LogKeeper&) = delete;
    LogKeeper& operator=(const LogKeeper&) = delete;

    // One entry per line, as stderr shows them ("[warning] ...").
    std::string Text() const;

private:
    std::deque<std::string> lines;
    size_t bytes = 0;
    size_t maxBytes;
    Engine::Log::Sink previous;
};

// Saves a report into a new folder `<dataDir>/bug-reports/<UTC time>`: `recording.jsonl` and,
// given a log, `log.txt`. The folder, or none with `error` saying why.
std::optional<std::filesystem::path> SaveBugReport(const std::filesystem::path& dataDir, Recorder& recorder,
                                                   const LogKeeper* log, std::string& error);

} // namespace Tovarin::Quellbrand::App
