// Stands in for the player's tap on the next button in headless runs and bots: whenever the
// level-start or level-finish state waits for the player, one second of game time later it taps
// the next button that is on screen and takes touches, through the input layer, as a finger would
// (down on one frame, up on the next, at the button's centre). It keeps trying each frame until
// such a button is there or another state is entered. The house advert's close button is tapped
// the same way as soon as it takes taps.
#pragma once

#include "engine/input/Input.h"
#include "engine/object/Component.h"

#include <cstdint>
#include <optional>

namespace Tovarin::Core {
class AppStateController;
}

namespace Tovarin::Quellbrand::App {

// Passes the real input through and adds the auto-ready taps on top of it.
class AutoReadyInput final : public Engine::InputSource {
public:
    void SetInner(Engine::InputSource* source) { inner = source; }
    Engine::InputSource* Inner() const { return inner; }
    // Presses at `point` in the next poll and releases in the one after.
    void Tap(Engine::Vector2 point) { pending = point; }
    bool IsTapping() const { return pending.has_value() || releaseAt.has_value(); }

    void Poll(int64_t frame, Engine::InputState& state) override;

private:
    Engine::InputSource* inner = nullptr;
    std::optional<Engine::Vector2> pending;
    std::optional<Engine::Vector2> releaseAt;
};

class AutoReady : public Engine::Behaviour {
public:
    float Delay = 1;
    // Where the taps go in; without it nothing is tapped.
    AutoReadyInput* Taps = nullptr;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;
    void OnStateEntered(Core::AppStateController* state);
    // The centre of a next button that is shown and would take a tap there now, if any.
    static std::optional<Engine::Vector2> FindNextButton(Engine::World& world);
    // The centre of the house advert's close button when the advert is up and would take a tap there.
    static std::optional<Engine::Vector2> FindAdvertClose(Engine::World& world);

private:
    uint64_t entries = 0;
    uint64_t waitingEntry = 0;
    double readyAt = 0;
    Engine::Handle<Core::AppStateController> waiting;
};

} // namespace Tovarin::Quellbrand::App
