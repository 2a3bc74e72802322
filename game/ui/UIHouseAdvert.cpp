/*
 * Shows the publisher kit's advert and holds its continuation until the card is closed.
 * SetPresenting hands the kit a presenter while the UI can be seen; the kit then calls Present,
 * which stores the continuation and starts the countdown that finally enables the close button. A
 * stored continuation marks an advert as up, and Close or OnDestroy takes it out and runs it.
 */
#include "game/ui/UIHouseAdvert.h"

#include "engine/services/PublisherKit.h"
#include "engine/time/Time.h"
#include "engine/ui/UISystem.h"

#include <cmath>
#include <string>

namespace Tovarin::Quellbrand::UI {

void UIHouseAdvert::Awake() {
    UIElement::Awake();
    Engine::Handle<UIHouseAdvert> self(this);
    if (Engine::UI::Button* b = CloseButton.Get())
        b->OnClick.AddListener([self] {
            if (UIHouseAdvert* a = self.Get())
                a->Close();
        });
    SetPresenting(PresentsWhenHeadless || Engine::UI::UISystem::IsOnScreen());
}

void UIHouseAdvert::Update() { SetPresenting(PresentsWhenHeadless || Engine::UI::UISystem::IsOnScreen()); }

void UIHouseAdvert::SetPresenting(bool value) {
    // Update calls this each frame, so only a change of state reaches the kit.
    if (value == isPresenter)
        return;
    isPresenter = value;
    if (!value) {
        Engine::PublisherKit::SetPresenter(nullptr);
        return;
    }
    Engine::Handle<UIHouseAdvert> self(this);
    Engine::PublisherKit::SetPresenter([self](float length, std::function<void()> close) {
        // A card that is gone or inactive could never be tapped, so the advert is closed at once
        // and its continuation still runs.
        if (UIHouseAdvert* a = self.Get(); a && a->GetGameObject().ActiveInHierarchy())
            a->Present(length, std::move(close));
        else
            close();
    });
}

void UIHouseAdvert::OnDestroy() {
    if (isPresenter)
        Engine::PublisherKit::SetPresenter(nullptr);
    // An advert still up when the card goes is closed, so its continuation is not lost.
    if (pendingClose) {
        auto close = std::move(pendingClose);
        pendingClose = nullptr;
        close();
    }
}

void UIHouseAdvert::Present(float length, std::function<void()> close) {
    pendingClose = std::move(close);
    ShowImmidiate();
    if (Engine::UI::Button* b = CloseButton.Get())
        b->Interactable = false;
    // An earlier countdown left running would enable the button by its own, earlier end.
    if (countdown.IsSet())
        StopRoutine(countdown);
    countdown = StartRoutine(Countdown(length));
}

Engine::Routine UIHouseAdvert::Countdown(float length) {
    const double end = Engine::Time::GameTimeAsDouble() + length;
    while (Engine::Time::GameTimeAsDouble() < end) {
        // Rounded up: with 4.2 seconds left the text reads 5, and it reads 1 until the end, never
        // 0.
        if (Engine::UI::Text* t = CountdownText.Get())
            t->Value = std::to_string(static_cast<int>(std::ceil(end - Engine::Time::GameTimeAsDouble())));
        co_await Engine::WaitForNextFrame{};
    }
    if (Engine::UI::Text* t = CountdownText.Get())
        t->Value.clear();
    if (Engine::UI::Button* b = CloseButton.Get())
        b->Interactable = true;
}

bool UIHouseAdvert::CanClose() const {
    const Engine::UI::Button* b = CloseButton.Get();
    return pendingClose && b && b->IsInteractable();
}

void UIHouseAdvert::Close() {
    if (!pendingClose)
        return;
    auto close = std::move(pendingClose);
    // Emptied before the call, so that an advert presented from within the continuation keeps its
    // own; a moved-from std::function is not guaranteed to be empty.
    pendingClose = nullptr;
    HideImmidiate();
    close();
}

} // namespace Tovarin::Quellbrand::UI
