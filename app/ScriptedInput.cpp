#include "app/ScriptedInput.h"

#include "engine/storage/JsonParse.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace Tovarin::Quellbrand::App {

using nlohmann::json;

namespace {

// What the line held in a field, cut short: a message quotes it, it does not copy it.
std::string Got(const json& object, const char* field) {
    if (!object.contains(field))
        return "nothing";
    std::string text = object[field].dump();
    constexpr size_t Limit = 40;
    return text.size() > Limit ? text.substr(0, Limit) + "..." : text;
}

// Far beyond any screen, yet well inside what a float holds.
constexpr double MaxPixels = 1e6;

} // namespace

bool ScriptedInput::Parse(std::string_view text, const std::string& source, std::string& error) {
    std::istringstream in{std::string(text)};
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        if (line.find_first_not_of(" \t\r") == std::string::npos)
            continue;
        std::string where = source + ":" + std::to_string(lineNumber);
        json j;
        if (std::string problem; !Engine::ParseJson(line, j, problem)) {
            // The line meant is the script's, named before: the parser's "line 1" would mislead.
            if (constexpr std::string_view first = "line 1, column "; problem.rfind(first, 0) == 0)
                problem.replace(0, first.size(), "parse error at column ");
            error = where + ": not valid JSON: " + problem;
            return false;
        }
        if (!j.is_object()) {
            error = where + ": not a JSON object (found " + std::string(j.type_name()) + ")";
            return false;
        }
        if (!j.contains("frame") || !j["frame"].is_number_integer() ||
            (j["frame"].is_number_unsigned() ? j["frame"].get<uint64_t>() > uint64_t(INT64_MAX)
                                             : j["frame"].get<int64_t>() < 0)) {
            error = where + ": field 'frame' must be a whole number from 0 to " + std::to_string(INT64_MAX) +
                    ", got " + Got(j, "frame");
            return false;
        }
        Event e;
        e.Frame = j["frame"].get<int64_t>();
        if (j.contains("key")) {
            if (!j["key"].is_string() || (e.Key = Engine::KeyFromName(j["key"].get<std::string>())) ==
                                             Engine::KeyCode::None) {
                error = where + ": field 'key' must name a key such as \"W\"";
                return false;
            }
            e.What = Kind::Key;
        } else if (j.contains("pointer")) {
            std::string p = j["pointer"].is_string() ? j["pointer"].get<std::string>() : "";
            if (p == "down")
                e.What = Kind::PointerDown;
            else if (p == "move")
                e.What = Kind::PointerMove;
            else if (p == "up")
                e.What = Kind::PointerUp;
            else {
                error = where + ": field 'pointer' must be \"down\", \"move\" or \"up\"";
                return false;
            }
            for (const char* axis : {"x", "y"})
                if (!j.contains(axis) || !j[axis].is_number() ||
                    !(std::abs(j[axis].get<double>()) <= MaxPixels)) {
                    error = where + ": field '" + axis +
                            "' must be a number of pixels from -1000000 to 1000000, got " + Got(j, axis);
                    return false;
                }
            e.Position = {j["x"].get<float>(), j["y"].get<float>()};
        } else {
            error = where + ": a line needs a 'key' or a 'pointer' field";
            return false;
        }
        for (auto it = j.begin(); it != j.end(); ++it)
            if (it.key() != "frame" && it.key() != "key" && it.key() != "pointer" && it.key() != "x" &&
                it.key() != "y") {
                error = where + ": unknown field '" + it.key() + "'";
                return false;
            }
        Add(e);
    }
    return true;
}

bool ScriptedInput::Load(const std::string& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file + ": cannot be read";
        return false;
    }
    std::ostringstream s;
    s << in.rdbuf();
    return Parse(s.str(), file, error);
}

void ScriptedInput::Add(const Event& event) {
    auto at = std::upper_bound(events.begin(), events.end(), event.Frame,
                               [](int64_t f, const Event& e) { return f < e.Frame; });
    events.insert(at, event);
}

void ScriptedInput::Poll(int64_t frame, Engine::InputState& state) {
    for (Engine::KeyCode k : release)
        state.SetKey(k, false);
    release.clear();
    while (next < events.size() && events[next].Frame < frame)
        ++next; // lines for frames that already passed
    while (next < events.size() && events[next].Frame == frame) {
        const Event& e = events[next++];
        switch (e.What) {
        case Kind::PointerDown: state.PointerDown(e.Position); break;
        case Kind::PointerMove: state.PointerMove(e.Position); break;
        case Kind::PointerUp: state.PointerUp(e.Position); break;
        case Kind::Key:
            state.SetKey(e.Key, true);
            release.push_back(e.Key);
            break;
        }
    }
}

} // namespace Tovarin::Quellbrand::App
