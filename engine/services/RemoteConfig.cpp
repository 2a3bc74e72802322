#include "engine/services/RemoteConfig.h"

#include "engine/log/Log.h"
#include "engine/storage/JsonParse.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <variant>

namespace Engine {

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// The order matches the names below.
using Value = std::variant<bool, int, float, std::string>;
constexpr const char* KindNames[] = {"true/false", "an integer", "a number", "a string"};

struct ConfigState {
    fs::path Source;
    std::map<std::string, Value, std::less<>> Values;
};

ConfigState& State() {
    static ConfigState state;
    return state;
}

std::string Where() { return "[" + State().Source.string() + "]"; }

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

void WarnIgnored(const std::string& key, const std::string& what) {
    Log::Warning("[RemoteConfig] The key [" + key + "] in " + Where() + " holds " + what + "; it is ignored");
}

// The cached value of one member, or nothing (with a warning) when it does not fit.
bool ToValue(const std::string& key, const json& v, Value& out) {
    if (v.is_boolean()) {
        out = v.get<bool>();
        return true;
    }
    if (v.is_number_integer() || v.is_number_unsigned()) {
        bool fits = v.is_number_unsigned() ? v.get<uint64_t>() <= uint64_t(std::numeric_limits<int>::max())
                                           : v.get<int64_t>() >= std::numeric_limits<int>::min() &&
                                                 v.get<int64_t>() <= std::numeric_limits<int>::max();
        if (!fits) {
            WarnIgnored(key, "the integer " + v.dump() + ", which is out of range");
            return false;
        }
        out = static_cast<int>(v.get<int64_t>());
        return true;
    }
    if (v.is_number_float()) {
        float f = v.get<float>();
        if (!std::isfinite(f)) {
            WarnIgnored(key, "the number " + v.dump() + ", which is out of range");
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
    state.Values.clear();
    if (state.Source.empty())
        return;
    std::error_code error;
    if (!fs::exists(state.Source, error))
        return;
    std::ifstream in(state.Source, std::ios::binary);
    if (!fs::is_regular_file(state.Source, error) || !in) {
        Log::Warning("[RemoteConfig] The file " + Where() + " cannot be read; no remote value is used");
        return;
    }
    std::ostringstream text;
    text << in.rdbuf();
    json root;
    if (std::string reason; !ParseJson(text.str(), root, reason)) {
        Log::Warning("[RemoteConfig] The file " + Where() + " is not valid JSON (" + reason +
                     "); no remote value is used");
        return;
    }
    if (!root.is_object()) {
        Log::Warning("[RemoteConfig] The file " + Where() + " holds " +
                     (root.is_array() ? std::string("an array") : root.dump()) +
                     ", not an object of keys and values; no remote value is used");
        return;
    }
    for (auto it = root.begin(); it != root.end(); ++it) {
        Value value;
        if (ToValue(it.key(), it.value(), value))
            state.Values.emplace(it.key(), std::move(value));
    }
}

template <class T> T Read(std::string_view key, T defaultValue) {
    const ConfigState& state = State();
    auto found = state.Values.find(key);
    if (found == state.Values.end())
        return defaultValue;
    if (const T* value = std::get_if<T>(&found->second))
        return *value;
    if constexpr (std::is_same_v<T, float>) {
        if (const int* whole = std::get_if<int>(&found->second))
            return static_cast<float>(*whole);
    }
    constexpr size_t wanted = std::is_same_v<T, bool>    ? 0
                              : std::is_same_v<T, int>   ? 1
                              : std::is_same_v<T, float> ? 2
                                                         : 3;
    Log::Warning("[RemoteConfig] The key [" + std::string(key) + "] in " + Where() + " holds " +
                 KindNames[found->second.index()] + ", not " + KindNames[wanted] + "; the default is used");
    return defaultValue;
}

} // namespace

void RemoteConfig::SetSourceFile(fs::path file) {
    State().Source = std::move(file);
    Load(State());
}

const fs::path& RemoteConfig::SourceFile() { return State().Source; }

void RemoteConfig::Refresh() { Load(State()); }

bool RemoteConfig::HasKey(std::string_view key) { return State().Values.count(key) > 0; }

bool RemoteConfig::GetBool(std::string_view key, bool defaultValue) { return Read<bool>(key, defaultValue); }

int RemoteConfig::GetInt(std::string_view key, int defaultValue) { return Read<int>(key, defaultValue); }

float RemoteConfig::GetFloat(std::string_view key, float defaultValue) {
    return Read<float>(key, defaultValue);
}

std::string RemoteConfig::GetString(std::string_view key, std::string_view defaultValue) {
    return Read<std::string>(key, std::string(defaultValue));
}

void RemoteConfig::Reset() { State() = ConfigState{}; }

} // namespace Engine
