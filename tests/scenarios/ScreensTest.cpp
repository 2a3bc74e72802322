// The screens played the way a player plays them: taps go in through the input script at the
// places the UI layout gives, headless. The next button moves the flow on; the cheat menu opens
// from five quick taps on the level counter (or F1) and loads the third level by its scene name;
// every screen keeps its texts and buttons inside a notched phone's safe area at 9:16, 9:21 and 3:4.
#include "ScenarioSupport.h"

#include "app/Application.h"
#include "app/CommandLine.h"
#include "app/ScriptedInput.h"
#include "core/ui/FrameUIManager.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/world/World.h"
#include "game/flow/ApplicationStates.h"
#include "game/audio/GameAudioPlayer.h"
#include "game/flow/SignalBus.h"
#include "game/ui/UIBossHUDPanel.h"
#include "game/ui/UICheatMenu.h"
#include "game/ui/UICounters.h"
#include "game/ui/UIGameFrames.h"
#include "game/ui/UIHouseAdvert.h"
#include "engine/services/PublisherKit.h"
#include "game/ui/UIResultPanels.h"
#include "engine/ui/Dropdown.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Tovarin::Quellbrand;
using Engine::Vector2;

namespace {

// Drives a headless game in the same process, frame by frame, and checks the layout, the pointer
// targets and the trace it leaves. Start builds the game and connects it to the fixture's script;
// Run then steps it. TapAt and Press put events a frame or two ahead of the game's own clock and
// step past them, so the time a test spends is counted in frames. CentreOf and NextButtonOf give
// the places to tap, and States reads the flow back from the trace file. Start has to come before
// the other helpers, since they use the app it creates.
class ScreensTest : public testing::Test {
protected:
    void Start(int width = 540, int height = 960, std::optional<Engine::Rect> safeArea = std::nullopt) {
        dir = Scenario::FreshFolder("screens");
        // The old game goes first, because it still holds a pointer to the script that the next
        // line overwrites.
        app.reset();
        script = App::ScriptedInput(); // a new game counts its frames from the start again
        App::Options o;
        o.Headless = true;
        o.Seed = 1;
        o.DataDir = dir.string();
        o.TraceFile = (dir / "trace.jsonl").string();
        o.Width = width;
        o.Height = height;
        o.SafeArea = safeArea;
        app = std::make_unique<App::Application>(o);
        // A failed ASSERT returns from Start alone, not from the test that called it, which is why
        // AtEveryNotchedAspect asks HasFatalFailure afterwards.
        ASSERT_TRUE(app->Initialize());
        app->SetInputSource(&script);
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i)
            app->Step();
    }
    int64_t Frame() const { return app->World().GetClock().FrameCount; }
    // A finger's tap: down in the next frame, up in the one after.
    void TapAt(Vector2 p) {
        // Both events are queued before any frame runs. With the clock at 30 the finger goes down
        // in frame 31 and up in 32, and the third step gives the game a frame to react.
        script.Add({Frame() + 1, App::ScriptedInput::Kind::PointerDown, p, Engine::KeyCode::None});
        script.Add({Frame() + 2, App::ScriptedInput::Kind::PointerUp, p, Engine::KeyCode::None});
        Run(3);
    }
    void Press(Engine::KeyCode key) {
        script.Add({Frame() + 1, App::ScriptedInput::Kind::Key, {0, 0}, key});
        Run(2);
    }
    // The centre of an object's rectangle as the UI lays it out now.
    Vector2 CentreOf(Engine::Component* c) {
        // Layout runs first so that the rectangle is current even when something has moved or
        // opened since the last frame. A missing component or rectangle fails the test without
        // ending it and gives a point at -1.
        Engine::UI::EventSystem::LayoutAll(app->World());
        Engine::UI::RectTransform* rt = c ? c->GetComponent<Engine::UI::RectTransform>() : nullptr;
        EXPECT_NE(rt, nullptr);
        return rt ? rt->ScreenRect().center() : Vector2(-1);
    }
    // Inside this template `Frame` is the screen's type and hides the frame counter of the same
    // name. A missing screen or button is recorded as a failure and comes back as null, so the
    // caller decides whether to go on.
    template <class Frame> Engine::UI::Button* NextButtonOf() {
        Frame* frame = app->World().FindObjectOfType<Frame>();
        EXPECT_NE(frame, nullptr);
        UI::UINextButton* next = frame ? frame->GetGameObject().template GetComponentInChildren<UI::UINextButton>() : nullptr;
        EXPECT_NE(next, nullptr);
        return next ? next->Button() : nullptr;
    }
    std::vector<std::string> States() {
        std::vector<std::string> states;
        // The trace is read again on each call while the game is still alive, so the result covers
        // what has been written so far. Phases and signals are dropped, and "state:LevelState"
        // becomes "LevelState" once its six-character prefix is cut.
        for (const std::string& e : Scenario::Events(Scenario::ReadLines(dir / "trace.jsonl")))
            if (e.rfind("state:", 0) == 0)
                states.push_back(e.substr(6));
        return states;
    }
    // A fresh game at 9:16, 9:21 and 3:4 on a phone with a notch of 5% at the top and a home bar of
    // 3% at the bottom; `body` gets the safe area. A failed assertion ends the whole run, as it
    // would end a test.
    template <class Body> void AtEveryNotchedAspect(Body&& body) {
        struct Aspect {
            const char* Name;
            int W, H;
        };
        const Aspect aspects[] = {{"9:16", 540, 960}, {"9:21", 540, 1260}, {"3:4", 720, 960}};
        for (const Aspect& a : aspects) {
            SCOPED_TRACE(a.Name);
            const float top = a.H * 0.05f, bottom = a.H * 0.03f;
            // Screen y grows upwards, so the rectangle starts above the home bar. At 540x960 the
            // top inset is 48 and the bottom 28.8, which leaves a height of 883.2 and puts the
            // upper edge at 912.
            const Engine::Rect safe{0, bottom, static_cast<float>(a.W), a.H - top - bottom};
            Start(a.W, a.H, safe);
            if (!HasFatalFailure())
                body(safe);
            // Cleaning up comes before the failure check, so a run that stops early also drops its
            // game and resets Screen, which is reached through static calls rather than owned by
            // the app.
            app.reset();
            Engine::Screen::Reset();
            if (HasFatalFailure())
                return;
        }
    }
    // Empty when no level is current.
    std::string LoadedLevel() { return SignalBus::CurrentLevel.Value() ? SignalBus::CurrentLevel.Value()->SceneName() : ""; }

    std::filesystem::path dir;
    // Declared before `app` so that it is destroyed after it: the game keeps a pointer to this
    // script.
    App::ScriptedInput script;
    std::unique_ptr<App::Application> app;
};

TEST_F(ScreensTest, TappingTheNextButtonStartsTheFightAndATapBesideItDoesNot) {
    Start();
    Run(30);
    Engine::UI::Button* play = NextButtonOf<UI::UILevelStartFrame>();
    ASSERT_NE(play, nullptr);
    // A copy of the rectangle, so the same spot can still be probed after the fight has replaced
    // this screen.
    const Engine::Rect r = play->Rect()->ScreenRect();
    TapAt({r.xMax() + 40, r.center().y});
    Run(10);
    EXPECT_EQ(States().back(), "LevelStartState") << "a tap beside the button is nobody's";
    auto& audio = GameManagement::GameAudioPlayer::Instance();
    // Counts the click sounds among the active sources, passing over handles whose source is gone.
    auto clicks = [&] {
        int n = 0;
        for (const auto& h : audio.ActiveSources())
            if (h.Get() && h->Audio == audio.GetAudio("SfxUIClick"))
                ++n;
        return n;
    };
    EXPECT_EQ(clicks(), 0);
    // Down and up are queued separately here, unlike in TapAt, so that the sound can be counted
    // while the finger is still down.
    script.Add({Frame() + 1, App::ScriptedInput::Kind::PointerDown, r.center(), Engine::KeyCode::None});
    Run(1);
    EXPECT_EQ(clicks(), 1) << "the button clicks as the finger goes down";
    script.Add({Frame() + 1, App::ScriptedInput::Kind::PointerUp, r.center(), Engine::KeyCode::None});
    Run(3);
    EXPECT_EQ(States().back(), "LevelState");
    // Touches on the fight's screen go to the joystick: nothing there catches the pointer.
    EXPECT_EQ(Engine::UI::EventSystem::RaycastTop(app->World(), r.center()), nullptr);
    EXPECT_EQ(Engine::UI::EventSystem::RaycastTop(app->World(), {270, 480}), nullptr);
}

TEST_F(ScreensTest, FiveQuickTapsOnTheLevelCounterOpenTheCheatMenuWhichLoadsTheThirdLevel) {
    Start();
    Run(30);
    UI::UICheatMenu* menu = app->World().FindObjectOfType<UI::UICheatMenu>();
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->IsShown());
    const Vector2 counter = CentreOf(app->World().FindObjectOfType<UI::UILevelCounter>());
    // Each tap takes three frames, so all five fit into fifteen.
    for (int i = 0; i < 4; ++i)
        TapAt(counter);
    EXPECT_FALSE(menu->IsShown()) << "four taps are not enough";
    TapAt(counter);
    ASSERT_TRUE(menu->IsShown());

    Engine::UI::Dropdown* levels = menu->GetGameObject().GetComponentInChildren<Engine::UI::Dropdown>();
    ASSERT_NE(levels, nullptr);
    EXPECT_EQ(levels->Options(), (std::vector<std::string>{"Level1", "Level2", "Level3", "Level4", "Level5"}));
    TapAt(CentreOf(levels));
    ASSERT_TRUE(levels->IsExpanded());
    // The opened list hangs directly under UI, so its items are looked up by path from the world
    // and not among the menu's children.
    Engine::GameObject* third = app->World().Find("UI/Dropdown List/Items/Content/Item Level3");
    ASSERT_NE(third, nullptr);
    TapAt(CentreOf(&third->GetTransform()));
    // Options count from zero, so "Level3" is 2.
    EXPECT_EQ(levels->Value(), 2);
    Run(2);
    Engine::UI::Button* load = nullptr;
    std::vector<Engine::UI::Button*> buttons;
    menu->GetGameObject().GetComponentsInChildren(buttons);
    for (Engine::UI::Button* b : buttons)
        if (b->GetGameObject().Name() == "Load")
            load = b;
    ASSERT_NE(load, nullptr);
    TapAt(CentreOf(load));
    Run(10);
    EXPECT_EQ(LoadedLevel(), "Level3");
    EXPECT_FALSE(menu->GetGameObject().ActiveSelf()) << "the menu is put away once a level is chosen";
    const auto states = States();
    ASSERT_GE(states.size(), 2u);
    // A game left alone after its start rests in this state too, so the name by itself does not
    // prove a load; the check of LoadedLevel above does.
    EXPECT_EQ(states.back(), "LevelStartState");

    // F1 opens it again.
    Press(Engine::KeyCode::F1);
    EXPECT_TRUE(menu->GetGameObject().ActiveSelf());
    EXPECT_TRUE(menu->IsShown());
}

TEST_F(ScreensTest, TheHouseAdvertIsACardThatItsCloseButtonDismissesOnlyAfterItsLength) {
    Start();
    Run(10);
    UI::UIHouseAdvert* card = app->World().FindObjectOfType<UI::UIHouseAdvert>();
    ASSERT_NE(card, nullptr);
    // Headless, the kit closes its adverts by itself; this card is told to present anyway.
    card->PresentsWhenHeadless = true;
    Run(1);
    // Counts how often the continuation runs, which tells a card that was dismissed from one that
    // is merely hidden.
    int closed = 0;
    ASSERT_TRUE(Engine::PublisherKit::ShowInterstitial("ad_interstitial_levels", [&] { ++closed; }));
    EXPECT_TRUE(card->IsShown());
    const Vector2 close = CentreOf(card->CloseButton.Get());
    EXPECT_EQ(Engine::UI::EventSystem::PointerTarget(app->World(), {270, 480}), nullptr)
        << "the card covers the screen; nothing under it takes a tap";
    EXPECT_NE(Engine::UI::EventSystem::RaycastTop(app->World(), {270, 480}), nullptr);
    TapAt(close);
    Run(60);
    EXPECT_EQ(closed, 0) << "3 s: too early";
    // The card has now been up for 193 frames: 3 in the early tap, then 60, then 130. At 60 frames
    // a second its 3 s are 180 frames, so the next tap comes after the countdown.
    Run(130);
    EXPECT_EQ(closed, 0) << "it does not close by itself";
    TapAt(close);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(card->IsShown());
    TapAt(close);
    EXPECT_EQ(closed, 1) << "the continuation runs once";
}

// What a player must read or touch lies inside the safe area and nothing of it overlaps.
void ExpectReadableInsideSafeArea(Engine::World& world, Tovarin::Core::UIFrame& frame, const std::string& name) {
    // The caller has just switched elements on, so their rectangles must be laid out before they
    // are measured.
    Engine::UI::EventSystem::LayoutAll(world);
    const Engine::Rect safe = Engine::Screen::SafeArea();
    std::vector<Engine::Rect> important;
    std::vector<Engine::UI::Text*> texts;
    frame.GetGameObject().GetComponentsInChildren(texts);
    for (Engine::UI::Text* t : texts) {
        const Engine::UI::RectTransform* rt = t->Rect();
        // Empty or fully transparent texts cannot be seen, so where they lie does not matter.
        if (t->Value.empty() || !rt || rt->GroupAlpha() <= 0)
            continue;
        const Engine::Rect r = rt->ScreenRect();
        SCOPED_TRACE(name + " text '" + t->Value + "'");
        // Half a pixel of slack absorbs rounding in the layout.
        EXPECT_GE(r.xMin(), safe.xMin() - 0.5f);
        EXPECT_LE(r.xMax(), safe.xMax() + 0.5f);
        EXPECT_GE(r.yMin(), safe.yMin() - 0.5f);
        EXPECT_LE(r.yMax(), safe.yMax() + 0.5f);
        important.push_back(r);
    }
    std::vector<Engine::UI::Button*> buttons;
    frame.GetGameObject().GetComponentsInChildren(buttons);
    for (Engine::UI::Button* b : buttons) {
        // Buttons are held to the safe area's top and bottom only, and they do not join
        // `important`, so a label lying on its own button is no overlap.
        const Engine::Rect r = b->Rect()->ScreenRect();
        SCOPED_TRACE(name + " button " + b->GetGameObject().Name());
        EXPECT_GE(r.yMin(), safe.yMin() - 0.5f);
        EXPECT_LE(r.yMax(), safe.yMax() + 0.5f);
        // A large touch target: at least 7 mm at the phone's 96 dpi... in pixels, a tenth of the width.
        EXPECT_GE(r.height, Engine::Screen::Width() * 0.1f);
    }
    // The shared width or height is negative when the rectangles are apart. Both must exceed one
    // pixel: spans of 100 to 200 and 199.5 to 300 share 0.5 and merely touch.
    auto overlaps = [](const Engine::Rect& a, const Engine::Rect& b) {
        const float w = std::min(a.xMax(), b.xMax()) - std::max(a.xMin(), b.xMin());
        const float h = std::min(a.yMax(), b.yMax()) - std::max(a.yMin(), b.yMin());
        return w > 1 && h > 1;
    };
    // Starting `j` after `i` compares each pair once and never a text with itself.
    for (size_t i = 0; i < important.size(); ++i)
        for (size_t j = i + 1; j < important.size(); ++j)
            EXPECT_FALSE(overlaps(important[i], important[j])) << name << " texts " << i << " and " << j;
}

TEST_F(ScreensTest, EveryScreenStaysInsideANotchedPhonesSafeAreaAtEveryAspect) {
    AtEveryNotchedAspect([&](const Engine::Rect&) {
        Run(20);
        auto& frames = Tovarin::Core::FrameUIManager::SpawnedFrames();
        ASSERT_EQ(frames.size(), 6u);
        for (const auto& h : frames) {
            Tovarin::Core::UIFrame* f = h.Get();
            ASSERT_NE(f, nullptr);
            // Each screen as it shows, its panels for the outcome included.
            f->ShowImmidiate();
            // The frame can turn up in its own list and is already shown, so it is skipped. The
            // fail panel is not forced on, which keeps it from being shown together with the other
            // outcome's texts.
            std::vector<Tovarin::Core::UIElement*> parts;
            f->GetGameObject().GetComponentsInChildren(parts);
            for (Tovarin::Core::UIElement* p : parts)
                if (p != f && dynamic_cast<UI::UIFailPanel*>(p) == nullptr)
                    p->ShowImmidiate();
            ExpectReadableInsideSafeArea(app->World(), *f, f->GetGameObject().Name());
            f->HideImmidiate();
        }
    });
}

TEST_F(ScreensTest, TheBossPanelHangsOverTheBossBetweenTheBarsAtEveryAspect) {
    // An ASSERT in this body leaves only the lambda; the helper then sees the fatal failure and
    // skips the remaining aspects.
    AtEveryNotchedAspect([&](const Engine::Rect& safe) {
        Run(30);
        TapAt(NextButtonOf<UI::UILevelStartFrame>()->Rect()->ScreenRect().center());
        Run(60);
        ASSERT_EQ(States().back(), "LevelState");
        Engine::UI::EventSystem::LayoutAll(app->World());
        auto* panel = app->World().FindObjectOfType<UI::UIBossHUDPanel>();
        ASSERT_NE(panel, nullptr);
        auto* canvas = panel->GetComponent<Engine::UI::Canvas>();
        ASSERT_TRUE(canvas && canvas->IsWorldSpace() && canvas->IsVisible());
        const Engine::Rect r = panel->GetComponent<Engine::UI::RectTransform>()->ScreenRect();
        const Engine::Rect topBar = app->World().Find("UI/LevelFrame/Safe/TopBar")->GetComponent<Engine::UI::RectTransform>()->ScreenRect();
        const Engine::Rect ammo = app->World().Find("UI/LevelFrame/Safe/AmmoBar")->GetComponent<Engine::UI::RectTransform>()->ScreenRect();
        // With y growing upwards, the panel's upper edge must not pass the top bar's lower edge,
        // and its lower edge must not drop under the ammunition row's upper edge.
        EXPECT_LE(r.yMax(), topBar.yMin()) << "below the top bar";
        EXPECT_GE(r.yMin(), ammo.yMax()) << "above the ammunition row";
        EXPECT_GE(r.xMin(), safe.xMin());
        EXPECT_LE(r.xMax(), safe.xMax());
        EXPECT_GE(r.height, 20.0f) << "big enough to read";
        // Over the boss: centred on it across the screen.
        auto* cam = Engine::Camera::Main(app->World());
        ASSERT_NE(cam, nullptr);
        // The boss's world position is projected through the main camera into the same pixels as
        // the panel's rectangle. Only x is compared, within two pixels, since the height is
        // already bounded by the two bars.
        const Engine::Vector3 boss = cam->WorldToScreenPoint(panel->Boss->GetTransform().Position());
        EXPECT_NEAR(r.center().x, boss.x, 2.0f);
        EXPECT_EQ(Engine::UI::EventSystem::RaycastTop(app->World(), r.center()), nullptr)
            << "the panel takes no touches from the joystick";
    });
}

} // namespace
