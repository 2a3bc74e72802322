/*
 * Keeps a flat cache of settings read from one JSON object on disk and answers typed reads from
 * it, giving the caller's default when a key is absent or of another kind. Setting the source or
 * refreshing runs Load, which empties the cache and refills it through ToValue; reads go to the
 * cache alone, so an edit to the file shows only after the next Refresh. The cache is a single
 * static without a lock, and even a typed HasKey can change it, so calls from several threads must
 * not overlap.
 */
#include "engine/services/RemoteConfig.h"

#include "engine/log/Log.h"
#include "engine/storage/JsonParse.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <variant>

namespace Engine {

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// The order matches the names below.
using Value = std::variant<bool, int, float, std::string>;
// The variant's index, KindIndex and the numeric value of Kind all select from this table, so a
// new kind must take the same place in each.
constexpr const char* KindNames[] = {"true/false", "an integer", "a number", "a string"};

struct ConfigState {
    fs::path Source;
    // The transparent comparison lets find take a string_view without building a string for each
    // lookup.
    std::map<std::string, Value, std::less<>> Values;
    // Keys whose kind a typed check has already reported since the last read of the source.
    std::set<std::string, std::less<>> ReportedKinds;
};

ConfigState& State() {
    static ConfigState state;
    return state;
}

std::string Where() { return "[" + State().Source.string() + "]"; }

// Needs names only for what ToValue does not accept: booleans, numbers and strings are taken
// before it is called.
const char* JsonKindName(const json& v) {
    switch (v.type()) {
    case json::value_t::null:
        return "null";
    case json::value_t::array:
        return "an array";
    case json::value_t::object:
        return "an object";
    case json::value_t::binary:
        return "binary data";
    default:
        return "an unsupported value";
    }
}

// Keys come from the file and are quoted cut short, as every value from it is.
std::string Quoted(std::string_view key) { return "[" + Log::Excerpt(key) + "]"; }

// The parser's account of bad text ends with the text it read last, which can be the whole of a
// huge value: that part is cut short, the account before it kept.
std::string ShortReason(std::string_view reason) {
    constexpr std::string_view lastRead = "last read: ";
    const size_t at = reason.find(lastRead);
    if (at == std::string_view::npos)
        return Log::Excerpt(reason, 4 * Log::ExcerptBytes);
    // The cut falls just after the marker, so the marker stays with the account and each half gets
    // its own length limit.
    const size_t quoted = at + lastRead.size();
    return Log::Excerpt(reason.substr(0, quoted), 4 * Log::ExcerptBytes) +
           Log::Excerpt(reason.substr(quoted));
}

void WarnIgnored(const std::string& key, const std::string& what) {
    Log::Warning("[RemoteConfig] The key " + Quoted(key) + " in " + Where() + " holds " + what +
                 "; it is ignored");
}

// The cached value of one member, or nothing (with a warning) when it does not fit.
bool ToValue(const std::string& key, const json& v, Value& out) {
    if (v.is_boolean()) {
        out = v.get<bool>();
        return true;
    }
    if (v.is_number_integer() || v.is_number_unsigned()) {
        // Unsigned values are compared as uint64_t: read as int64_t, 18446744073709551615 would
        // become -1 and pass. 2147483647 is kept, 2147483648 is refused.
        bool fits = v.is_number_unsigned() ? v.get<uint64_t>() <= uint64_t(std::numeric_limits<int>::max())
                                           : v.get<int64_t>() >= std::numeric_limits<int>::min() &&
                                                 v.get<int64_t>() <= std::numeric_limits<int>::max();
        if (!fits) {
            WarnIgnored(key, "the integer " + Log::Excerpt(v.dump()) + ", which is out of range");
            return false;
        }
        out = static_cast<int>(v.get<int64_t>());
        return true;
    }
    if (v.is_number_float()) {
        // The narrowing to float can overflow: 1e39 is a finite double but becomes infinite here,
        // and is refused.
        float f = v.get<float>();
        if (!std::isfinite(f)) {
            WarnIgnored(key, "the number " + Log::Excerpt(v.dump()) + ", which is out of range");
            return false;
        }
        out = f;
        return true;
    }
    if (v.is_string()) {
        out = v.get<std::string>();
        return true;
    }
    WarnIgnored(key, JsonKindName(v));
    return false;
}

void Load(ConfigState& state) {
    // Cleared before any check, so a source that is missing or broken leaves the defaults in
    // force, not the values of the previous read.
    state.Values.clear();
    state.ReportedKinds.clear();
    if (state.Source.empty())
        return;
    std::error_code error;
    // A missing file is a normal case and passes without a warning; the error_code overload keeps
    // a failed query from throwing.
    if (!fs::exists(state.Source, error))
        return;
    std::ifstream in(state.Source, std::ios::binary);
    // A directory also exists, and on some platforms opens as a stream, hence the check for a
    // regular file.
    if (!fs::is_regular_file(state.Source, error) || !in) {
        Log::Warning("[RemoteConfig] The file " + Where() + " cannot be read; no remote value is used");
        return;
    }
    std::ostringstream text;
    text << in.rdbuf();
    json root;
    if (std::string reason; !ParseJson(text.str(), root, reason)) {
        Log::Warning("[RemoteConfig] The file " + Where() + " is not valid JSON (" + ShortReason(reason) +
                     "); no remote value is used");
        return;
    }
    if (!root.is_object()) {
        Log::Warning("[RemoteConfig] The file " + Where() + " holds " +
                     (root.is_array() ? std::string("an array") : Log::Excerpt(root.dump())) +
                     ", not an object of keys and values; no remote value is used");
        return;
    }
    // Members stand alone: one that does not fit is warned about and left out, and the rest are
    // still loaded.
    for (auto it = root.begin(); it != root.end(); ++it) {
        Value value;
        if (ToValue(it.key(), it.value(), value))
            state.Values.emplace(it.key(), std::move(value));
    }
}

// Whether a value of the cache answers a read of the kind at that index of Value.
bool Answers(const Value& value, size_t wanted) {
    // Index 2 is float. A whole number in the file, such as 3, also answers a float read, matching
    // the widening in Read; a 3.0 does not answer an int read.
    return value.index() == wanted || (wanted == 2 && std::holds_alternative<int>(value));
}

template <class T>
constexpr size_t KindIndex = std::is_same_v<T, bool>    ? 0
                             : std::is_same_v<T, int>   ? 1
                             : std::is_same_v<T, float> ? 2
                                                        : 3;

template <class T> T Read(std::string_view key, T defaultValue) {
    const ConfigState& state = State();
    auto found = state.Values.find(key);
    if (found == state.Values.end())
        return defaultValue;
    if (const T* value = std::get_if<T>(&found->second))
        return *value;
    if constexpr (std::is_same_v<T, float>) {
        // Above 16777216 a float cannot hold every integer, so 16777217 reads as 16777216.
        if (const int* whole = std::get_if<int>(&found->second))
            return static_cast<float>(*whole);
    }
    Log::Warning("[RemoteConfig] The key " + Quoted(key) + " in " + Where() + " holds " +
                 KindNames[found->second.index()] + ", not " + KindNames[KindIndex<T>] +
                 "; the default is used");
    return defaultValue;
}

} // namespace

void RemoteConfig::SetSourceFile(fs::path file) {
    State().Source = std::move(file);
    Load(State());
}

const fs::path& RemoteConfig::SourceFile() { return State().Source; }

void RemoteConfig::Refresh() { Load(State()); }

// A key that the load ignored counts as absent.
bool RemoteConfig::HasKey(std::string_view key) { return State().Values.count(key) > 0; }

bool RemoteConfig::HasKey(std::string_view key, Kind kind) {
    ConfigState& state = State();
    auto found = state.Values.find(key);
    if (found == state.Values.end())
        return false;
    const size_t wanted = static_cast<size_t>(kind);
    if (Answers(found->second, wanted))
        return true;
    // The insertion succeeds only the first time, so a check repeated every frame logs once per
    // load. The record is per key: a later check of the same key for another wrong kind is silent
    // too.
    if (state.ReportedKinds.emplace(key).second)
        Log::Warning("[RemoteConfig] The key " + Quoted(key) + " in " + Where() + " holds " +
                     KindNames[found->second.index()] + ", not " + KindNames[wanted] + "; it is ignored");
    return false;
}

bool RemoteConfig::GetBool(std::string_view key, bool defaultValue) { return Read<bool>(key, defaultValue); }

int RemoteConfig::GetInt(std::string_view key, int defaultValue) { return Read<int>(key, defaultValue); }

float RemoteConfig::GetFloat(std::string_view key, float defaultValue) {
    return Read<float>(key, defaultValue);
}

// Returns a copy, which stays valid when a later Refresh empties the cache.
std::string RemoteConfig::GetString(std::string_view key, std::string_view defaultValue) {
    return Read<std::string>(key, std::string(defaultValue));
}

// Forgets the source path as well, so a Refresh after this loads nothing until a file is set
// again.
void RemoteConfig::Reset() { State() = ConfigState{}; }

} // namespace Engine
