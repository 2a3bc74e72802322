/*
 * Passes each message at or above the minimum level to the one current sink, or to stderr while
 * that sink is empty. Sink and level are function-local statics, made on first use, so logging
 * also works during static initialisation. LogCapture installs itself through SetSink and puts the
 * earlier sink back when destroyed, so nested captures must end in reverse order.
 */
#include "engine/log/Log.h"

#include <cstdio>

namespace Engine {

namespace {
Log::Sink& CurrentSink() {
    static Log::Sink sink;
    return sink;
}
LogLevel& MinimumLevel() {
    static LogLevel level = LogLevel::Info;
    return level;
}
} // namespace

std::string_view ToString(LogLevel level) {
    switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    }
    return "?";
}

void Log::Info(std::string_view message) { Write(LogLevel::Info, message); }
void Log::Warning(std::string_view message) { Write(LogLevel::Warning, message); }
void Log::Error(std::string_view message) { Write(LogLevel::Error, message); }

void Log::Write(LogLevel level, std::string_view message) {
    // Relies on LogLevel being declared from least to most severe.
    if (level < MinimumLevel())
        return;
    LogEntry entry{level, std::string(message)};
    if (auto& sink = CurrentSink()) {
        sink(entry);
        return;
    }
    std::fprintf(stderr, "[%.*s] %s\n", static_cast<int>(ToString(level).size()), ToString(level).data(),
                 entry.Message.c_str());
}

Log::Sink Log::SetSink(Sink sink) {
    Sink previous = std::move(CurrentSink());
    CurrentSink() = std::move(sink);
    return previous;
}

void Log::SetMinimumLevel(LogLevel level) { MinimumLevel() = level; }

std::string Log::Excerpt(std::string_view text, size_t maxBytes) {
    if (text.size() <= maxBytes)
        return std::string(text);
    // text[cut] is the first byte dropped. With "aé" (3 bytes) and maxBytes 2 it is the second
    // byte of é, so cut falls to 1 and the result is "a… (3 bytes)".
    size_t cut = maxBytes;
    // Continuation bytes of a UTF-8 sequence are 10xxxxxx: back off to the sequence's start.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return std::string(text.substr(0, cut)) + "… (" + std::to_string(text.size()) + " bytes)";
}

LogCapture::LogCapture(bool echo) : echo(echo) {
    // The sink holds this object's address, so a capture must stay where it was built.
    previous = Log::SetSink([this](const LogEntry& entry) {
        entries.push_back(entry);
        if (this->echo) {
            if (previous)
                previous(entry);
            else
                std::fprintf(stderr, "[%s] %s\n", std::string(ToString(entry.Level)).c_str(), entry.Message.c_str());
        }
    });
}

LogCapture::~LogCapture() { Log::SetSink(std::move(previous)); }

int LogCapture::Count(LogLevel level, std::string_view text) const {
    int n = 0;
    // An empty text is found in every message, so the default argument counts the whole level.
    for (const auto& e : entries)
        if (e.Level == level && e.Message.find(text) != std::string::npos)
            ++n;
    return n;
}

} // namespace Engine
