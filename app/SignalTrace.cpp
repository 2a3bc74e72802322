/*
 * Listens to the members of SignalBus, to application states being entered and to boss attacks
 * beginning and stopping, and writes one JSON line for each. A listener starts its line from
 * Prefix, adds its own fields and passes the text to Write. For each listener added, the
 * constructor stores its removal in detach; Stop runs these and closes the file. The destructor
 * calls Stop because the listeners capture this and must not outlive it.
 */
#include "app/SignalTrace.h"

#include "core/AppStateController.h"
#include "engine/log/Log.h"
#include "engine/object/Component.h"
#include "engine/world/World.h"
#include "game/boss/BossAttackPhase.h"
#include "game/flow/Level.h"
#include "game/flow/SignalBus.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>

namespace Tovarin::Quellbrand::App {

using json = nlohmann::ordered_json;

namespace {

json ValueOf(int v) { return v; }
// A pointer type without its own overload would convert to bool and land here, written as true or
// false.
json ValueOf(bool v) { return v; }
json ValueOf(const Level* level) { return level ? json(level->SceneName()) : json(nullptr); }
// Looks the object up by id at the time of the raise; one that is not found or is no Component is
// written as null.
template <class T> json ValueOf(const Engine::Handle<T>& h) {
    // Only the identity is needed: the referenced class may not even be complete here.
    auto* c = dynamic_cast<Engine::Component*>(Engine::Object::Find(h.Id()));
    return c ? json(c->Name()) : json(nullptr);
}

} // namespace

// Mode "w" empties an existing file. If opening fails, no listener is added.
SignalTrace::SignalTrace(const Engine::World& world, const std::string& file) : world(world), file(file) {
    out = std::fopen(file.c_str(), "w");
    if (!out)
        return;
    // Runs once per member, and the compiler picks the branch: members with Value() get a 'value'
    // field, the others just their name. The name is captured as a pointer, so its text must
    // outlive the trace.
    SignalBus::VisitMembers([this](const char* name, auto& member) {
        using Member = std::remove_reference_t<decltype(member)>;
        const void* key = &member;
        if constexpr (requires { member.Value(); }) {
            using T = std::decay_t<decltype(member.Value())>;
            auto l = Core::Listener<T>::Function(this, key, [this, name](T v) {
                json j = json::parse("{" + Prefix() + "}");
                j["signal"] = name;
                j["value"] = ValueOf(v);
                Write(j.dump());
            });
            member.AddListener(l);
            detach.push_back([&member, l] { member.RemoveListener(l); });
        } else {
            using Handler = typename Member::Handler;
            auto l = Handler::Function(this, key, [this, name](auto&&...) {
                json j = json::parse("{" + Prefix() + "}");
                j["signal"] = name;
                Write(j.dump());
            });
            member.AddListener(l);
            detach.push_back([&member, l] { member.RemoveListener(l); });
        }
    });
    auto states = Core::Listener<Core::AppStateController*>::Function(
        this, &Core::AppStateController::OnAnyStateEnter, [this](Core::AppStateController* state) {
            json j = json::parse("{" + Prefix() + "}");
            j["state"] = state ? state->TypeName() : std::string();
            Write(j.dump());
        });
    Core::AppStateController::OnAnyStateEnter.AddListener(states);
    detach.push_back([states] { Core::AppStateController::OnAnyStateEnter.RemoveListener(states); });
    for (const auto& entry : {std::pair{&BossAttackPhase::OnAnyAttackBegin, "begin"},
                              std::pair{&BossAttackPhase::OnAnyAttackStop, "stop"}}) {
        auto* signal = entry.first;
        const char* event = entry.second;
        auto phases = Core::Listener<BossAttackPhase*>::Function(this, signal, [this, event](BossAttackPhase* phase) {
            json j = json::parse("{" + Prefix() + "}");
            j["phase"] = phase ? phase->TypeName() : std::string();
            j["event"] = event;
            Write(j.dump());
        });
        signal->AddListener(phases);
        detach.push_back([signal, phases] { signal->RemoveListener(phases); });
    }
}

SignalTrace::~SignalTrace() { Stop(); }

// A second call finds nothing left to do, so the destructor may follow an explicit Stop.
void SignalTrace::Stop() {
    for (auto& d : detach)
        d();
    detach.clear();
    if (out) {
        std::fclose(out);
        out = nullptr;
    }
}

// Gives the fields without braces. A negative frame count is written as 0, and time is rounded to
// microseconds: 1.23456789 becomes 1.234568.
std::string SignalTrace::Prefix() const {
    const Engine::Clock& c = world.GetClock();
    int64_t frame = c.FrameCount < 0 ? 0 : c.FrameCount;
    double t = std::round(c.Now * 1e6) / 1e6;
    return "\"frame\":" + std::to_string(frame) + ",\"time\":" + json(t).dump();
}

void SignalTrace::Write(const std::string& line) {
    if (!out)
        return;
    // Flushing each line keeps the trace complete up to a crash.
    if (std::fputs(line.c_str(), out) >= 0 && std::fputc('\n', out) != EOF && std::fflush(out) == 0)
        return;
    // A closed pipe or a full disk: the game goes on, the trace ends here.
    const std::string reason = std::strerror(errno);
    std::fclose(out);
    out = nullptr;
    Engine::Log::Warning("The trace " + file + " cannot be written (" + reason + "); tracing stops");
}

} // namespace Tovarin::Quellbrand::App
