/*
 * Works in two halves: AutoReady decides when and where to tap, and AutoReadyInput turns each tap
 * into pointer events. OnStateEntered arms a wait when one of the two player-waiting states is
 * entered, and Update checks it each frame until the delay has run out and a button is found. The
 * advert's close button is looked at before that wait. Both paths end in Tap, and neither starts a
 * new one while IsTapping holds.
 */
#include "app/AutoReady.h"

#include "core/AppStateController.h"
#include "engine/object/Object.h"
#include "engine/time/Time.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/world/World.h"
#include "game/flow/ApplicationStates.h"
#include "game/ui/UICounters.h"
#include "game/ui/UIHouseAdvert.h"

#include <vector>

namespace Tovarin::Quellbrand::App {

namespace {
// Adding and removing both go through here, so the removal is given the same method and object as
// the addition.
auto Listener(AutoReady* self) {
    return Core::Listener<Core::AppStateController*>::Bind<&AutoReady::OnStateEntered>(self);
}
} // namespace

void AutoReadyInput::Poll(int64_t frame, Engine::InputState& state) {
    // The inner source goes first, so the held check below already counts what it did to the
    // pointer this frame.
    if (inner)
        inner->Poll(frame, state);
    // The release is tested before a new press, and the else keeps the two on separate polls.
    if (releaseAt) {
        state.PointerUp(*releaseAt);
        releaseAt.reset();
    } else if (pending && !state.PointerHeld()) {
        // Reached only with the pointer free; until then the point stays in pending and IsTapping
        // stays true.
        state.PointerDown(*pending);
        releaseAt = pending;
        pending.reset();
    }
}

void AutoReady::Awake() { Core::AppStateController::OnAnyStateEnter.AddListener(Listener(this)); }

void AutoReady::OnDestroy() { Core::AppStateController::OnAnyStateEnter.RemoveListener(Listener(this)); }

void AutoReady::OnStateEntered(Core::AppStateController* state) {
    const uint64_t entry = ++entries;
    // Cleared before the type check, so entering any other state cancels the wait.
    waitingEntry = 0;
    if (!dynamic_cast<States::LevelStartState*>(state) && !dynamic_cast<States::LevelFinishState*>(state))
        return;
    waiting = state;
    waitingEntry = entry;
    readyAt = Engine::Time::GameTimeAsDouble() + Delay;
}

std::optional<Engine::Vector2> AutoReady::FindNextButton(Engine::World& world) {
    // The rectangles read below depend on the layout, so it is brought up to date first.
    Engine::UI::EventSystem::LayoutAll(world);
    // Kept for its capacity: looking for the button every frame allocates nothing.
    static std::vector<UI::UINextButton*> buttons;
    buttons.clear();
    world.FindObjectsOfType(buttons);
    for (UI::UINextButton* b : buttons) {
        Engine::UI::Button* button = b->Button();
        if (!b->IsShown() || !button || !button->IsInteractable())
            continue;
        const Engine::UI::RectTransform* rect = button->Rect();
        if (!rect)
            continue;
        const Engine::Vector2 centre = rect->ScreenRect().center();
        // A button covered by something else at its centre is passed over and the search goes on.
        if (Engine::UI::EventSystem::PointerTarget(world, centre) == &button->GetGameObject())
            return centre;
    }
    return std::nullopt;
}

UI::UIHouseAdvert* AutoReady::HouseAdvert() {
    if (UI::UIHouseAdvert* found = advert.Get())
        return found;
    const size_t live = Engine::Object::LiveCount();
    // An empty search is remembered by the count of live objects and is not repeated while that
    // count stays the same.
    if (searchedAtLiveCount == live)
        return nullptr;
    std::vector<UI::UIHouseAdvert*> all;
    GetWorld().FindObjectsOfType(all, true);
    if (all.empty()) {
        searchedAtLiveCount = live;
        return nullptr;
    }
    advert = all.front();
    return all.front();
}

std::optional<Engine::Vector2> AutoReady::FindAdvertClose(Engine::World& world) {
    return AdvertCloseAt(world, world.FindObjectOfType<UI::UIHouseAdvert>());
}

std::optional<Engine::Vector2> AutoReady::AdvertCloseAt(Engine::World& world, UI::UIHouseAdvert* shown) {
    // These tests come before the layout, so frames without a closable advert don't pay for it.
    if (!shown || !shown->GetGameObject().ActiveInHierarchy() || !shown->CanClose())
        return std::nullopt;
    Engine::UI::EventSystem::LayoutAll(world);
    Engine::UI::Button* close = shown->CloseButton.Get();
    const Engine::Vector2 at = close->Rect()->ScreenRect().center();
    if (Engine::UI::EventSystem::PointerTarget(world, at) == &close->GetGameObject())
        return at;
    return std::nullopt;
}

void AutoReady::Update() {
    if (Taps && !Taps->IsTapping())
        if (std::optional<Engine::Vector2> at = AdvertCloseAt(GetWorld(), HouseAdvert())) {
            Taps->Tap(*at);
            // The wait is left armed, so the next button gets its turn on a later frame.
            return;
        }
    // Zero can mean "no wait" because the first entry is already numbered 1.
    if (!waitingEntry || waitingEntry != entries || !Taps || Taps->IsTapping())
        return;
    Core::AppStateController* s = waiting.Get();
    if (!s || !s->IsActive()) {
        waitingEntry = 0;
        return;
    }
    if (Engine::Time::GameTimeAsDouble() < readyAt)
        return;
    if (std::optional<Engine::Vector2> at = FindNextButton(GetWorld())) {
        Taps->Tap(*at);
        // Cleared only after a tap, which gives one tap for each entry.
        waitingEntry = 0;
    }
}

} // namespace Tovarin::Quellbrand::App
