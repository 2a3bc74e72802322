#include "engine/services/PublisherKit.h"

#include "engine/log/Log.h"
#include "engine/object/Component.h"
#include "engine/world/World.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>

namespace Engine {

namespace {

struct KitState {
    bool Available = true;
    float Length = 3;
    std::filesystem::path EventFile;
    std::filesystem::path EventFolder; // the file's parent folder
    std::string Line;                  // the event being written, kept for its capacity
    PublisherKit::Presenter Presenter;
    bool Showing = false;
    // A lost event is reported once per events file: on a full disk or in a read-only folder
    // every event would fail the same way.
    bool HasWarnedOfLoss = false;
};

// A JSON string as nlohmann's dump writes it: plain text as it is between quotes; anything to
// escape (or to check as UTF-8) goes through the library itself.
void AppendJsonString(std::string& out, std::string_view text) {
    const bool plain = std::all_of(text.begin(), text.end(), [](char c) {
        return c >= 0x20 && c < 0x7f && c != '"' && c != '\\';
    });
    if (!plain) {
        out += nlohmann::ordered_json(std::string(text)).dump();
        return;
    }
    out += '"';
    out += text;
    out += '"';
}

void AppendNumber(std::string& out, int value) {
    std::array<char, 16> digits{};
    const char* end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
    out.append(digits.data(), static_cast<size_t>(end - digits.data()));
}

// The library's own formatting of a number (shortest digits that read back the same, ".0" after a
// whole number, null for what is not finite).
void AppendNumber(std::string& out, double value) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    std::array<char, 64> digits{};
    const char* end = nlohmann::detail::to_chars(digits.data(), digits.data() + digits.size(), value);
    out.append(digits.data(), static_cast<size_t>(end - digits.data()));
}

KitState& State() {
    static KitState state;
    return state;
}

// Closes the default presenter's advert after its length; kept across scene loads.
class HouseAdTimer : public Behaviour {};

void DefaultPresenter(float length, std::function<void()> close) {
    World* world = World::Current();
    if (!world) {
        close();
        return;
    }
    GameObject& go = world->CreateGameObject("HouseAdvert");
    world->DontDestroyOnLoad(go);
    auto& timer = go.AddComponent<HouseAdTimer>();
    timer.Invoke(
        [close = std::move(close), object = Handle<GameObject>(&go)]() {
            if (GameObject* o = object.Get())
                o->GetWorld().Destroy(*o);
            close();
        },
        length);
}

void Record(std::string_view result, std::string_view tag, int level, const int* score) {
    KitState& s = State();
    if (s.EventFile.empty())
        return;
    // The line as an ordered JSON object of these fields would dump, written into a buffer kept
    // between events: an event allocates nothing.
    double t = World::Current() ? World::Current()->GetClock().Now : 0.0;
    std::string& line = s.Line;
    line.clear();
    line += "{\"tag\":";
    AppendJsonString(line, tag);
    line += ",\"level\":";
    AppendNumber(line, level);
    line += ",\"result\":";
    AppendJsonString(line, result);
    if (score) {
        line += ",\"score\":";
        AppendNumber(line, *score);
    }
    line += ",\"time\":";
    AppendNumber(line, std::round(t * 1e6) / 1e6);
    line += "}\n";
    std::error_code ec;
    std::filesystem::create_directories(s.EventFolder, ec);
    std::string problem;
    if (std::FILE* f = std::fopen(s.EventFile.c_str(), "a"); !f) {
        problem = std::strerror(errno);
    } else {
        // Buffered: a full disk shows at the flush, not at fputs.
        const bool isWritten = std::fputs(line.c_str(), f) >= 0 && std::fflush(f) == 0;
        if (!isWritten)
            problem = std::strerror(errno);
        if (std::fclose(f) != 0 && isWritten)
            problem = std::strerror(errno);
    }
    if (problem.empty() || s.HasWarnedOfLoss)
        return;
    s.HasWarnedOfLoss = true;
    Log::Warning("The analytics events file " + s.EventFile.string() + " cannot be written (" + problem +
                 "); this event and any later one that cannot be written are lost, without another message");
}

} // namespace

void PublisherKit::Configure(const HouseAdSettings* settings) {
    State().Available = settings ? settings->Available : true;
    State().Length = settings ? settings->Length : 3.0f;
}

void PublisherKit::SetEventFile(std::filesystem::path file) {
    State().EventFile = std::move(file);
    State().EventFolder = State().EventFile.parent_path();
    State().Line.reserve(256);
    State().HasWarnedOfLoss = false;
}

void PublisherKit::SetPresenter(Presenter presenter) { State().Presenter = std::move(presenter); }

bool PublisherKit::IsInterstitialAvailable(std::string_view) { return State().Available && !State().Showing; }

bool PublisherKit::ShowInterstitial(std::string_view placement, std::function<void()> onClosed) {
    if (!IsInterstitialAvailable(placement))
        return false;
    KitState& s = State();
    s.Showing = true;
    auto close = [onClosed = std::move(onClosed)]() {
        State().Showing = false;
        if (onClosed)
            onClosed();
    };
    if (s.Presenter)
        s.Presenter(s.Length, std::move(close));
    else
        DefaultPresenter(s.Length, std::move(close));
    return true;
}

bool PublisherKit::IsShowingInterstitial() { return State().Showing; }

void PublisherKit::LevelStarted(std::string_view tag, int level) { Record("started", tag, level, nullptr); }

void PublisherKit::LevelCompleted(std::string_view tag, int level, int score) {
    Record("completed", tag, level, &score);
}

void PublisherKit::LevelFailed(std::string_view tag, int level, int score) { Record("failed", tag, level, &score); }

void PublisherKit::Reset() { State() = KitState{}; }

} // namespace Engine
