/*
 * Holds the tail of the engine's log in memory and, on request, writes it beside a copy of the
 * recording in a new folder. LogKeeper stands in as the log's sink from construction to
 * destruction, and SaveBugReport takes its text at the moment of the report.
 */
#include "app/BugReport.h"

#include "app/Recorder.h"
#include "engine/storage/KeyValueStore.h"

#include <cstdio>
#include <fstream>

namespace Tovarin::Quellbrand::App {

namespace fs = std::filesystem;

LogKeeper::LogKeeper(size_t maxBytes) : maxBytes(maxBytes) {
    // The sink holds this object's address, which is why the class cannot be copied.
    previous = Engine::Log::SetSink([this](const Engine::LogEntry& entry) {
        if (previous)
            previous(entry);
        else
            std::fprintf(stderr, "[%.*s] %s\n", static_cast<int>(Engine::ToString(entry.Level).size()),
                         Engine::ToString(entry.Level).data(), entry.Message.c_str());
        std::string line = "[" + std::string(Engine::ToString(entry.Level)) + "] " + entry.Message + "\n";
        bytes += line.size();
        lines.push_back(std::move(line));
        // The oldest lines go first, but the newest stays even when it alone is over the limit.
        // With a limit of 100, lines of 60, 30 and 40 bytes make 130; dropping the first leaves
        // 70.
        while (bytes > this->maxBytes && lines.size() > 1) {
            bytes -= lines.front().size();
            lines.pop_front();
        }
    });
}

// Puts the earlier sink back, so keepers that overlap must end in the reverse order of their
// start.
LogKeeper::~LogKeeper() { Engine::Log::SetSink(std::move(previous)); }

std::string LogKeeper::Text() const {
    std::string text;
    text.reserve(bytes);
    for (const std::string& line : lines)
        text += line;
    return text;
}

std::optional<fs::path> SaveBugReport(const fs::path& dataDir, Recorder& recorder, const LogKeeper* log,
                                      std::string& error) {
    // "-20260314-093005" without its dash; a second report in the same second gets "-2".
    const std::string stamp = Engine::KeyValueStore::AsideSuffix().substr(1);
    std::error_code ec;
    // An error here is not looked at, since making the report's own folder below fails too and
    // reports it.
    fs::create_directories(dataDir / "bug-reports", ec);
    fs::path folder;
    for (int n = 1; n < 100; ++n) {
        folder = dataDir / "bug-reports" / (n == 1 ? stamp : stamp + "-" + std::to_string(n));
        // False without an error means that the folder exists already, so the next name is tried,
        // up to "-99". An existing report is thus not written into.
        if (fs::create_directory(folder, ec))
            break;
        if (ec) {
            error = folder.string() + " cannot be made (" + ec.message() + ")";
            return std::nullopt;
        }
        folder.clear();
    }
    if (folder.empty()) {
        error = "every name for a report of this second is taken in " + (dataDir / "bug-reports").string();
        return std::nullopt;
    }
    if (!recorder.SaveCopy(folder / "recording.jsonl", error))
        return std::nullopt;
    if (log) {
        std::ofstream out(folder / "log.txt", std::ios::binary | std::ios::trunc);
        out << log->Text();
        out.close();
        if (!out) {
            error = (folder / "log.txt").string() + " cannot be written";
            return std::nullopt;
        }
    }
    return folder;
}

} // namespace Tovarin::Quellbrand::App
