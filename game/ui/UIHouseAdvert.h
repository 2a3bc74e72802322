// The publisher kit's house advert as the player sees it: a full-screen card over everything with a
// countdown; its close button takes a tap only once the advert's length has passed, and the tap
// closes the advert (the kit's continuation runs then, once). It is the kit's presenter while the
// UI is drawn for someone to see (or when told to present headless); otherwise, and without it,
// the kit closes its adverts by itself after their length.
#pragma once

#include "core/ui/UIElement.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include <functional>

namespace Tovarin::Quellbrand::UI {

class UIHouseAdvert : public Core::UIElement {
public:
    Engine::Handle<Engine::UI::Button> CloseButton;
    Engine::Handle<Engine::UI::Text> CountdownText;
    // Presents even when nothing is drawn (tests and bots that tap the close button).
    bool PresentsWhenHeadless = false;

    // On creation: the element's creation step; the close button is wired.
    void Awake() override;
    // Each frame: becomes the kit's presenter when the UI is on screen, and gives it back when not.
    void Update() override;
    // The kit's presenter goes back to its own.
    void OnDestroy() override;

    // Shows the card; `close` runs when the player closes it after `length` seconds.
    void Present(float length, std::function<void()> close);
    bool IsPresenting() const { return static_cast<bool>(pendingClose); }
    // The close button takes taps now.
    bool CanClose() const;
    void Close();

    static void Describe(Engine::RecordBuilder<UIHouseAdvert>& t) {
        t.Base<Core::UIElement>();
        t.Field("CloseButton", &UIHouseAdvert::CloseButton);
        t.Field("CountdownText", &UIHouseAdvert::CountdownText);
        t.Field("PresentsWhenHeadless", &UIHouseAdvert::PresentsWhenHeadless);
    }

private:
    Engine::Routine Countdown(float length);
    void SetPresenting(bool value);
    std::function<void()> pendingClose;
    Engine::RoutineHandle countdown;
    bool isPresenter = false;
};

} // namespace Tovarin::Quellbrand::UI
