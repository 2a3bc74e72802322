#include "engine/services/PublisherKit.h"

#include "engine/log/Log.h"
#include "engine/object/Component.h"
#include "engine/world/World.h"

#include <cerrno>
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
    PublisherKit::Presenter Presenter;
    bool Showing = false;
    // A lost event is reported once per events file: on a full disk or in a read-only folder
    // every event would fail the same way.
    bool HasWarnedOfLoss = false;
};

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
    nlohmann::ordered_json j;
    j["tag"] = std::string(tag);
    j["level"] = level;
    j["result"] = std::string(result);
    if (score)
        j["score"] = *score;
    double t = World::Current() ? World::Current()->GetClock().Now : 0.0;
    j["time"] = std::round(t * 1e6) / 1e6;
    std::string line = j.dump() + "\n";
    std::error_code ec;
    std::filesystem::create_directories(s.EventFile.parent_path(), ec);
    std::string problem;
    if (std::FILE* f = std::fopen(s.EventFile.string().c_str(), "a"); !f) {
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
