// The engine log: info, warnings and errors from every layer. Messages go to stderr unless a
// sink is installed; tests install a LogCapture to assert on warnings. Not a tracing or metrics
// facility, and not thread-safe (everything runs on the main thread).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
    LogLevel Level = LogLevel::Info;
    std::string Message;
};

std::string_view ToString(LogLevel level);

class Log {
public:
    using Sink = std::function<void(const LogEntry&)>;

    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    static void Write(LogLevel level, std::string_view message);

    // Replaces the current sink and returns the previous one (empty means stderr).
    static Sink SetSink(Sink sink);
    // Entries below this level are dropped before they reach the sink (default: Info).
    static void SetMinimumLevel(LogLevel level);

    // A value from data (a key, a text, a parser's account of bad input) fit to quote in a
    // message: as it stands when it has at most maxBytes bytes, else its beginning, never cut
    // inside a UTF-8 character, then "…" and the full length, so a huge value in a file cannot
    // flood the log.
    static constexpr size_t ExcerptBytes = 80;
    static std::string Excerpt(std::string_view text, size_t maxBytes = ExcerptBytes);
};

// Records every entry written while it lives, then restores the previous sink.
// With echo set, entries still go to the previous sink as well.
class LogCapture {
public:
    explicit LogCapture(bool echo = false);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogEntry>& Entries() const { return entries; }
    // Number of entries of the level whose message contains the text.
    int Count(LogLevel level, std::string_view text = {}) const;
    bool Contains(LogLevel level, std::string_view text) const { return Count(level, text) > 0; }
    void Clear() { entries.clear(); }

private:
    std::vector<LogEntry> entries;
    Log::Sink previous;
    bool echo;
};

} // namespace Engine
