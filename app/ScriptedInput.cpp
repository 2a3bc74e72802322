/*
 * Turns a script's text into three lists sorted by frame (input events, deltas and controls) and
 * then serves them frame by frame. Load hands a file's text to Parse, which splits it into lines
 * and gives each parsed object to ParseLine; that checks the fields and files the result in its
 * list. A first line with 'recording' sets the header, and from then on stricter rules hold:
 * frames do not go back, deltas leave no gap and no line follows the quit. While the game runs,
 * DeltaAt and ControlsAt only look up their frame, but Poll moves a cursor forward and so needs
 * its frames in rising order.
 */
#include "app/ScriptedInput.h"

#include "engine/log/Log.h"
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
    // Tested first because operator[] on a const object needs the key to be there.
    if (!object.contains(field))
        return "nothing";
    std::string text = object[field].dump();
    constexpr size_t Limit = 40;
    return text.size() > Limit ? text.substr(0, Limit) + "..." : text;
}

// Far beyond any screen, yet well inside what a float holds.
constexpr double MaxPixels = 1e6;
// The same bound as the command line's --size.
constexpr int64_t MaxScreenPixels = 16384;
// Far denser than any display.
constexpr double MaxDpi = 10000;
// A frame longer than an hour is no frame a real game had.
constexpr double MaxDelta = 3600;

// The parser stores non-negative integers as unsigned, and those are compared as unsigned:
// 18446744073709551615 read as int64_t would turn into -1. A negative min is not cast, since it
// would become a huge bound; any unsigned value is above it anyway. Numbers written as 1.0 or 1e3
// are floating point to the parser and are refused.
bool IsWhole(const json& v, int64_t min, int64_t max) {
    if (!v.is_number_integer())
        return false;
    if (v.is_number_unsigned()) {
        const uint64_t u = v.get<uint64_t>();
        return u <= static_cast<uint64_t>(max) && (min <= 0 || u >= static_cast<uint64_t>(min));
    }
    return v.get<int64_t>() >= min && v.get<int64_t>() <= max;
}

// The kinds of line a script holds, each named by the field that says what it is, with the
// fields it may have besides 'frame'.
struct LineKind {
    const char* Field;
    std::vector<const char*> Others;
};
// ParseLine uses this table both to tell a line's kind and to refuse fields that do not belong to
// it. A new kind needs an entry here and a branch there, because ParseLine's last else takes
// whatever kind is left for 'quit'.
const LineKind LineKinds[] = {
    {"key", {"state"}}, {"pointer", {"x", "y"}},  {"dt", {}},
    {"pause", {}},      {"screen", {"safeArea", "dpi"}}, {"quit", {}},
};

} // namespace

// Stops at the first bad line. What the lines before it added stays in the lists, so after false
// the object holds part of a script.
bool ScriptedInput::Parse(std::string_view text, const std::string& source, std::string& error) {
    size_t at = 0;
    int lineNumber = 0;
    bool isFirst = true;
    while (at < text.size()) {
        const size_t end = text.find('\n', at);
        // Only the last line can lack its line break; that is how a recording cut off while being
        // written is recognised below.
        const bool isWhole = end != std::string_view::npos;
        std::string line(text.substr(at, isWhole ? end - at : std::string_view::npos));
        at = isWhole ? end + 1 : text.size();
        ++lineNumber;
        // Blank lines are counted, so messages name the line an editor shows, but they leave
        // isFirst alone: a recording's first line may have blank ones above it.
        if (line.find_first_not_of(" \t\r") == std::string::npos)
            continue;
        const std::string where = source + ":" + std::to_string(lineNumber);
        std::string problem;
        json j;
        if (!Engine::ParseJson(line, j, problem)) {
            // A recording's last line without its line break is one its game did not finish: it
            // was stopped (killed, crashed) in the middle of writing it.
            if (header && !isWhole) {
                Engine::Log::Warning(where +
                                     ": the recording ends in the middle of this line (its game was "
                                     "stopped while writing it); it is replayed up to the line before");
                // Leaves the loop instead of returning, so the checks on the whole recording below
                // still run on what was read.
                break;
            }
            // The line meant is the script's, named before: the parser's "line 1" would mislead.
            if (constexpr std::string_view first = "line 1, column "; problem.rfind(first, 0) == 0)
                problem.replace(0, first.size(), "parse error at column ");
            error = where + ": not valid JSON: " + problem;
            return false;
        }
        if (!ParseLine(j, where, isFirst, error))
            return false;
        isFirst = false;
    }
    // A plain script may give input without any deltas; a recording may not. With deltas for
    // frames 0 to 9, an event at frame 9 passes and one at frame 10 is refused; with no deltas,
    // last is -1 and any event is refused. Controls are not checked here: they come before their
    // frame runs, so a quit can name frame 10.
    if (header) {
        const int64_t last = deltas.empty() ? -1 : deltas.back().first;
        for (const Event& e : events)
            if (e.Frame > last) {
                error = source + ": input for frame " + std::to_string(e.Frame) +
                        " comes after the recording's last frame (" + std::to_string(last) +
                        "): a recording gives every frame it ran its delta";
                return false;
            }
        if (!quitFrame)
            Engine::Log::Warning(source +
                                 ": the recording has no quit line: its game did not end normally (it "
                                 "was killed or crashed); it is replayed up to its last frame, " +
                                 std::to_string(last));
    }
    return true;
}

// Handles the recording's first line whole, then for other lines checks in turn the frame, the
// kind, the field names and the order before reading the kind's own values. The lists change only
// once all of the line's fields have passed.
bool ScriptedInput::ParseLine(const json& j, const std::string& where, bool isFirst, std::string& error) {
    if (!j.is_object()) {
        error = where + ": not a JSON object (found " + std::string(j.type_name()) + ")";
        return false;
    }
    if (j.contains("recording")) {
        if (!isFirst) {
            error =
                where + ": a recording's first line ('recording') can only stand at the start of the file";
            return false;
        }
        // Filled aside and moved into the member at the very end: the member being set is what
        // switches on the stricter rules for the lines that follow.
        RecordingHeader h;
        // The type is tested before the value here and below, because get throws when the JSON
        // holds another type.
        if (!j["recording"].is_string() || j["recording"].get<std::string>() != "Quellbrand") {
            error = where + ": field 'recording' must be \"Quellbrand\", got " + Got(j, "recording");
            return false;
        }
        if (!j.contains("version") || !j["version"].is_string()) {
            error =
                where + ": field 'version' must be the game's version as a string, got " + Got(j, "version");
            return false;
        }
        h.Version = j["version"].get<std::string>();
        if (!j.contains("seed") || !IsWhole(j["seed"], 0, UINT32_MAX)) {
            error =
                where + ": field 'seed' must be a whole number from 0 to 4294967295, got " + Got(j, "seed");
            return false;
        }
        h.Seed = static_cast<uint32_t>(j["seed"].get<uint64_t>());
        if (j.contains("autoReady")) {
            if (!j["autoReady"].is_boolean()) {
                error = where + ": field 'autoReady' must be true or false, got " + Got(j, "autoReady");
                return false;
            }
            h.AutoReady = j["autoReady"].get<bool>();
        }
        if (j.contains("save")) {
            const json& save = j["save"];
            // A save that is not an object never enters the loop, and the first value that is not
            // a string ends it. Nothing is copied until all values have passed.
            bool isStrings = save.is_object();
            for (auto it = save.begin(); isStrings && it != save.end(); ++it)
                isStrings = it->is_string();
            if (!isStrings) {
                error = where + ": field 'save' must be an object of strings (the stored values), got " +
                        Got(j, "save");
                return false;
            }
            for (auto it = save.begin(); it != save.end(); ++it)
                h.Save[it.key()] = it->get<std::string>();
        }
        if (j.contains("remoteSettings")) {
            if (!j["remoteSettings"].is_object()) {
                error = where + ": field 'remoteSettings' must be an object, got " + Got(j, "remoteSettings");
                return false;
            }
            // Kept as text written anew from the parsed object: the content is the file's, but
            // spacing and key order may differ.
            h.RemoteSettings = j["remoteSettings"].dump();
        }
        if (j.contains("from")) {
            if (!IsWhole(j["from"], 0, INT64_MAX)) {
                error = where + ": field 'from' must be a frame number, got " + Got(j, "from");
                return false;
            }
            h.From = j["from"].get<int64_t>();
        }
        // A misspelt optional field, such as "autoready", would otherwise be ignored and the
        // replay would quietly start from other conditions.
        for (auto it = j.begin(); it != j.end(); ++it)
            if (it.key() != "recording" && it.key() != "version" && it.key() != "seed" &&
                it.key() != "autoReady" && it.key() != "save" && it.key() != "remoteSettings" &&
                it.key() != "from") {
                error = where + ": unknown field '" + it.key() + "' in the recording's first line";
                return false;
            }
        if (h.Version != GameVersion()) {
            error = where + ": the recording was made by version " + Engine::Log::Excerpt(h.Version, 40) +
                    " of the game and this is version " + GameVersion() +
                    ": its replay would not follow the recorded game";
            return false;
        }
        // Any 'from' is refused, even 0. Together with the version check, this means a header that
        // gets stored has no From and carries this game's own version.
        if (h.From) {
            error = where + ": the recording begins at frame " + std::to_string(*h.From) +
                    " (the game's start was dropped to keep memory bounded), so it cannot be replayed";
            return false;
        }
        header = std::move(h);
        return true;
    }

    if (!j.contains("frame") || !IsWhole(j["frame"], 0, INT64_MAX)) {
        error = where + ": field 'frame' must be a whole number from 0 to " + std::to_string(INT64_MAX) +
                ", got " + Got(j, "frame");
        return false;
    }
    const int64_t frame = j["frame"].get<int64_t>();

    // The search goes on after a match to catch lines that are two things at once, such as one
    // with both 'key' and 'dt'.
    const LineKind* kind = nullptr;
    for (const LineKind& k : LineKinds) {
        if (!j.contains(k.Field))
            continue;
        if (kind) {
            error = where + ": a line is one thing; this one has both '" + kind->Field + "' and '" + k.Field +
                    "'";
            return false;
        }
        kind = &k;
    }
    if (!kind) {
        error = where + ": a line needs a 'key', 'pointer', 'dt', 'pause', 'screen' or 'quit' field";
        return false;
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        // What is allowed depends on the kind: 'state' is known in a 'key' line but refused in a
        // 'pointer' line.
        const bool isKnown = it.key() == "frame" || it.key() == kind->Field ||
                             std::any_of(kind->Others.begin(), kind->Others.end(),
                                         [&](const char* f) { return it.key() == f; });
        if (!isKnown) {
            error = where + ": unknown field '" + it.key() + "' in a '" + kind->Field + "' line";
            return false;
        }
    }

    // Plain scripts skip this: their lines may come in any order, since each is inserted at its
    // sorted place. In a recording several lines may share a frame, but none may go back.
    if (header) {
        if (quitFrame) {
            error = where + ": a line after the recording's quit line";
            return false;
        }
        if (frame < lastFrame) {
            error = where + ": frame " + std::to_string(frame) + " comes after frame " +
                    std::to_string(lastFrame) + ": a recording's lines go in the order of its frames";
            return false;
        }
        lastFrame = frame;
    }

    const std::string field = kind->Field;
    if (field == "key" || field == "pointer") {
        Event e;
        e.Frame = frame;
        if (field == "key") {
            // KeyFromName is called only on a string, and KeyCode::None is taken to mean that the
            // name is no key.
            if (!j["key"].is_string() ||
                (e.Key = Engine::KeyFromName(j["key"].get<std::string>())) == Engine::KeyCode::None) {
                error = where + ": field 'key' must name a key such as \"W\"";
                return false;
            }
            // Without 'state' the event stays Kind::Key, which Poll presses and then releases by
            // itself at its next call.
            e.What = Kind::Key;
            if (j.contains("state")) {
                const std::string s = j["state"].is_string() ? j["state"].get<std::string>() : "";
                if (s != "down" && s != "up") {
                    error = where +
                            ": field 'state' must be \"down\" or \"up\" (without it the key is pressed "
                            "for one frame)";
                    return false;
                }
                e.What = s == "down" ? Kind::KeyDown : Kind::KeyUp;
            }
        } else {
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
            // Both axes are required for all three pointer actions, 'up' included. The negated
            // comparison would also refuse a NaN, which compares false with everything.
            for (const char* axis : {"x", "y"})
                if (!j.contains(axis) || !j[axis].is_number() ||
                    !(std::abs(j[axis].get<double>()) <= MaxPixels)) {
                    error = where + ": field '" + axis +
                            "' must be a number of pixels from -1000000 to 1000000, got " + Got(j, axis);
                    return false;
                }
            // Narrowed from the double the text names, as the recorder's exact numbers expect.
            e.Position = {static_cast<float>(j["x"].get<double>()), static_cast<float>(j["y"].get<double>())};
        }
        Add(e);
        return true;
    }

    if (field == "dt") {
        const json& v = j["dt"];
        if (!v.is_number() || !(v.get<double>() >= 0 && v.get<double>() <= MaxDelta)) {
            error = where + ": field 'dt' must be seconds from 0 to 3600, got " + Got(j, "dt");
            return false;
        }
        const float dt = static_cast<float>(v.get<double>());
        // One search serves both the duplicate test and the insertion. With deltas for frames 0, 1
        // and 4, frame 2 goes in before 4, while frame 4 is found and refused.
        auto at = std::lower_bound(deltas.begin(), deltas.end(), frame,
                                   [](const std::pair<int64_t, float>& d, int64_t f) { return d.first < f; });
        if (at != deltas.end() && at->first == frame) {
            error = where + ": frame " + std::to_string(frame) + " already has its delta";
            return false;
        }
        // A recording's deltas therefore run 0, 1, 2 and so on without a gap, which lets EndFrame
        // work out the end from the last one alone.
        const int64_t due = deltas.empty() ? 0 : deltas.back().first + 1;
        if (header && frame != due) {
            error = where + ": the delta of frame " + std::to_string(frame) + " where frame " +
                    std::to_string(due) +
                    "'s was due: a recording gives every frame its delta, one after the other";
            return false;
        }
        deltas.insert(at, {frame, dt});
        return true;
    }

    Control c;
    c.Frame = frame;
    if (field == "pause") {
        if (!j["pause"].is_boolean()) {
            error = where + ": field 'pause' must be true (to the background) or false (back), got " +
                    Got(j, "pause");
            return false;
        }
        c.What = Control::Kind::Pause;
        c.IsPaused = j["pause"].get<bool>();
    } else if (field == "screen") {
        const json& s = j["screen"];
        if (!s.is_array() || s.size() != 2 || !IsWhole(s[0], 1, MaxScreenPixels) ||
            !IsWhole(s[1], 1, MaxScreenPixels)) {
            error = where + ": field 'screen' must be [WIDTH, HEIGHT] in whole pixels from 1 to 16384, got " +
                    Got(j, "screen");
            return false;
        }
        c.What = Control::Kind::Screen;
        c.Width = s[0].get<int>();
        c.Height = s[1].get<int>();
        // The whole screen is the safe area unless the line gives one.
        c.SafeArea = {0, 0, static_cast<float>(c.Width), static_cast<float>(c.Height)};
        if (j.contains("safeArea")) {
            const json& a = j["safeArea"];
            bool isRect = a.is_array() && a.size() == 4;
            for (size_t i = 0; isRect && i < 4; ++i)
                isRect = a[i].is_number() && a[i].get<double>() >= 0 && a[i].get<double>() <= MaxScreenPixels;
            if (!isRect) {
                error = where +
                        ": field 'safeArea' must be [X, Y, WIDTH, HEIGHT] in pixels from 0 to 16384, got " +
                        Got(j, "safeArea");
                return false;
            }
            c.SafeArea = {static_cast<float>(a[0].get<double>()), static_cast<float>(a[1].get<double>()),
                          static_cast<float>(a[2].get<double>()), static_cast<float>(a[3].get<double>())};
        }
        if (j.contains("dpi")) {
            const json& d = j["dpi"];
            if (!d.is_number() || !(d.get<double>() >= 1 && d.get<double>() <= MaxDpi)) {
                error = where + ": field 'dpi' must be pixels per inch from 1 to 10000, got " + Got(j, "dpi");
                return false;
            }
            c.Dpi = static_cast<float>(d.get<double>());
        }
    } else {
        if (!j["quit"].is_boolean() || !j["quit"].get<bool>()) {
            error = where + ": field 'quit' must be true, got " + Got(j, "quit");
            return false;
        }
        c.What = Control::Kind::Quit;
        // A plain script may hold several quits and the earliest wins: quits at 50 and then 30
        // give 30. A recording never gets here twice.
        if (!quitFrame || frame < *quitFrame)
            quitFrame = frame;
    }
    // upper_bound puts a new control after those of the same frame, so a 'screen' and then a
    // 'pause' at frame 5 stay in that order.
    auto at = std::upper_bound(controls.begin(), controls.end(), frame,
                               [](int64_t f, const Control& x) { return f < x.Frame; });
    controls.insert(at, c);
    return true;
}

// Opened as binary so the text arrives unchanged; Parse copes with the '\r' of Windows line ends.
// An empty file is a valid script with nothing in it.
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

// Inserts behind the events of the same frame, which keeps a press ahead of its release. The
// cursor in Poll is an index, so a growing vector does not invalidate it; an event added for a
// frame already passed is stepped over by later polls.
void ScriptedInput::Add(const Event& event) {
    auto at = std::upper_bound(events.begin(), events.end(), event.Frame,
                               [](int64_t f, const Event& e) { return f < e.Frame; });
    events.insert(at, event);
}

std::optional<float> ScriptedInput::DeltaAt(int64_t frame) const {
    auto at = std::lower_bound(deltas.begin(), deltas.end(), frame,
                               [](const std::pair<int64_t, float>& d, int64_t f) { return d.first < f; });
    if (at == deltas.end() || at->first != frame)
        return std::nullopt;
    return at->second;
}

// The pair is a half-open range, and both ends are equal when the frame has no controls. The
// pointers lead into the vector and hold only until another control is inserted.
std::pair<const ScriptedInput::Control*, const ScriptedInput::Control*>
ScriptedInput::ControlsAt(int64_t frame) const {
    auto from = std::lower_bound(controls.begin(), controls.end(), frame,
                                 [](const Control& c, int64_t f) { return c.Frame < f; });
    auto to = std::upper_bound(from, controls.end(), frame,
                               [](int64_t f, const Control& c) { return f < c.Frame; });
    const Control* base = controls.data();
    return {base + (from - controls.begin()), base + (to - controls.begin())};
}

// A quit line comes first. Without one, a recording with deltas for frames 0 to 9 ends at 10, and
// one without deltas at 0.
std::optional<int64_t> ScriptedInput::EndFrame() const {
    if (quitFrame)
        return quitFrame;
    if (header)
        return deltas.empty() ? 0 : deltas.back().first + 1;
    return std::nullopt;
}

void ScriptedInput::Poll(int64_t frame, Engine::InputState& state) {
    // Releases come before this frame's events: with 'key' lines for W at frames 10 and 11, the
    // second poll lets W go and presses it again, where the other order would leave it up.
    for (Engine::KeyCode k : release)
        state.SetKey(k, false);
    release.clear();
    while (next < events.size() && events[next].Frame < frame)
        ++next; // lines for frames that already passed
    while (next < events.size() && events[next].Frame == frame) {
        const Event& e = events[next++];
        switch (e.What) {
        case Kind::PointerDown:
            state.PointerDown(e.Position);
            break;
        case Kind::PointerMove:
            state.PointerMove(e.Position);
            break;
        case Kind::PointerUp:
            state.PointerUp(e.Position);
            break;
        case Kind::Key:
            state.SetKey(e.Key, true);
            release.push_back(e.Key);
            break;
        case Kind::KeyDown:
            state.SetKey(e.Key, true);
            break;
        case Kind::KeyUp:
            state.SetKey(e.Key, false);
            break;
        }
    }
}

} // namespace Tovarin::Quellbrand::App
