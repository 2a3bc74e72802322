// The game's panels as their templates build them: the ammunition icons' table, the boss bar, the
// win and fail panels, the next button and the cheat menu's level names.
#include "core/ui/FrameUIManager.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/log/Log.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/world/World.h"
#include "game/GameTypes.h"
#include "game/flow/SignalBus.h"
#include "game/ui/UIAmmoPanel.h"
#include "game/ui/UIBossHealthBar.h"
#include "game/ui/UICheatMenu.h"
#include "game/ui/UICounters.h"
#include "game/ui/UIGameFrames.h"
#include "game/ui/UIResultPanels.h"

#include <gtest/gtest.h>

#include <string>

using namespace Tovarin::Quellbrand;
using namespace Tovarin::Quellbrand::UI;

namespace {

// Fixture with one world and one canvas, under which every screen of these tests is built. The
// signals are static and keep their values from one test to the next, so the constructor puts the
// ammunition, boss health and outcome at known values before a panel can read them.
class GameScreensTest : public testing::Test {
protected:
    GameScreensTest() : assets(QB_SOURCE_ASSET_DIR) {
        RegisterGameTypes();
        Engine::Screen::Reset();
        SignalBus::PlayerAmmoCount.SetValue(0);
        SignalBus::BossHealthMax.SetValue(100);
        SignalBus::BossHealthCurrent.SetValue(100);
        SignalBus::LevelSucceed.SetValue(true);
        world.SetAssets(&assets);
        canvas = &world.CreateGameObject("Canvas");
        canvas->AddComponent<Engine::UI::RectTransform>();
        canvas->AddComponent<Engine::UI::Canvas>();
    }
    // Instantiates the named template under the canvas and returns the T found on the template's
    // root object; a component further down has to be fetched by the caller with
    // GetComponentInChildren.
    template <class T> T& Screen(const char* name) {
        Engine::GameObject* go = world.Instantiate(assets.FindTemplate(name), &canvas->GetTransform());
        EXPECT_NE(go, nullptr) << name;
        T* frame = go ? go->GetComponent<T>() : nullptr;
        EXPECT_NE(frame, nullptr);
        return *frame;
    }
    // Advances the world in frames of 0.05 s. The slack of 1e-4 keeps rounding in the summed t
    // from adding a frame: Run(0.1f) steps at t = 0 and t = 0.05 and then stops.
    void Run(float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += 0.05f)
            world.Step(0.05f);
    }

    // The order matters: members are destroyed in reverse, so the animation system goes before the
    // world it refers to, and the world goes before the assets it was given a pointer to.
    Engine::AssetDatabase assets;
    Engine::World world;
    Engine::AnimationSystem animation{world};
    Engine::GameObject* canvas = nullptr;
};

TEST_F(GameScreensTest, AmmunitionIconsLightOnePerFiveBulletsAndTheFirstForAnyAtAll) {
    UILevelFrame& frame = Screen<UILevelFrame>("LevelFrame");
    UIAmmoPanel* panel = frame.GetGameObject().GetComponentInChildren<UIAmmoPanel>();
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->SpawnedAmmo.size(), 12u);
    struct Case {
        int Bullets;
        int Lit;
    };
    // No bullets light no icon; otherwise the count is bullets / 5 + 1 in whole numbers, limited
    // by the 12 icons. So 4 gives 1, 5 gives 2, 54 gives 11 and 55 gives 12, while 60 would give
    // 13 and stays at 12.
    const Case cases[] = {{0, 0}, {1, 1}, {4, 1}, {5, 2}, {9, 2}, {50, 11}, {54, 11}, {55, 12}, {60, 12}};
    for (const Case& c : cases) {
        // No frame is stepped after this, so the panel has to update its icons and its text while
        // the signal is being set.
        SignalBus::PlayerAmmoCount.SetValue(c.Bullets);
        int lit = 0;
        for (size_t j = 0; j < panel->SpawnedAmmo.size(); ++j) {
            UIAmmoItem* item = panel->SpawnedAmmo[j].Get();
            ASSERT_NE(item, nullptr);
            const bool fill = item->State() == UIAmmoItem::StateType::Fill;
            // The lit icons must be the first ones, without gaps: for 9 bullets icons 0 and 1 are
            // filled and 2 to 11 are empty. The state alone is not enough, so the two objects that
            // draw it are checked as well.
            EXPECT_EQ(fill, static_cast<int>(j) < c.Lit) << c.Bullets << " bullets, icon " << j;
            EXPECT_EQ(item->FillStateObj->ActiveSelf(), fill);
            EXPECT_EQ(item->EmptyStateObj->ActiveSelf(), !fill);
            lit += fill;
        }
        EXPECT_EQ(lit, c.Lit);
        EXPECT_EQ(panel->CountText->Value, std::to_string(c.Bullets));
    }
}

TEST_F(GameScreensTest, BossBarStartsFullAndMovesToEachNewHealthOverHalfASecond) {
    UILevelFrame& frame = Screen<UILevelFrame>("LevelFrame");
    frame.ShowImmidiate();
    UIBossHealthBar* bar = frame.GetGameObject().GetComponentInChildren<UIBossHealthBar>();
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->Bar.Get(), nullptr);
    EXPECT_FLOAT_EQ(bar->Bar->Progress(), 1);
    world.Step(0.05f);
    SignalBus::BossHealthCurrent.SetValue(75);
    // Five frames, half of the move from 1 to 0.75. The value only has to lie strictly between the
    // two, which leaves the curve of the move open.
    Run(0.25f);
    const float halfWay = bar->Bar->Progress();
    EXPECT_GT(halfWay, 0.75f);
    EXPECT_LT(halfWay, 1.0f);
    // A second change half-way starts from the value reached.
    SignalBus::BossHealthCurrent.SetValue(50);
    // No frame has run since the change to 50, so the new move must already have lowered the bar
    // by the time SetValue returns.
    EXPECT_LT(bar->Bar->Progress(), halfWay);
    // Longer than the half second a move takes, so the bar rests at 50 / 100 = 0.5.
    Run(0.6f);
    EXPECT_NEAR(bar->Bar->Progress(), 0.5f, 1e-5);
    EXPECT_EQ(bar->Bar->ProgressText->Value, "50%");
    // Active again: full again.
    bar->GetGameObject().SetActive(false);
    bar->GetGameObject().SetActive(true);
    // The health signal still says 50 of 100 here: activation fills the bar and does not take over
    // the current health.
    EXPECT_FLOAT_EQ(bar->Bar->Progress(), 1);
}

// Takes the same two panels through a win, the same win again, a defeat and the next fight. A
// panel counts as shown from the start of its show to the end of its hide, and OnShow and OnHide
// are told at those two moments, so the checks differ between the start and the end of a clip.
TEST_F(GameScreensTest, TheOutcomesPanelShowsAndTheOtherHidesAndTheNextFightClearsBoth) {
    UILevelFrame& frame = Screen<UILevelFrame>("LevelFrame");
    frame.ShowImmidiate();
    UIWinPanel* win = frame.GetGameObject().GetComponentInChildren<UIWinPanel>();
    UIFailPanel* fail = frame.GetGameObject().GetComponentInChildren<UIFailPanel>();
    ASSERT_TRUE(win && fail);
    EXPECT_FALSE(win->IsShown());
    EXPECT_FALSE(fail->IsShown());
    int winShows = 0, winHides = 0;
    // The address of each counter is the key that tells its listener apart from others.
    win->OnShow.AddListener(Tovarin::Core::Listener<>::Function(nullptr, &winShows, [&] { ++winShows; }));
    win->OnHide.AddListener(Tovarin::Core::Listener<>::Function(nullptr, &winHides, [&] { ++winHides; }));
    // What the player sees of a panel: its own group's alpha times its animated body's.
    auto seen = [&](Tovarin::Core::UIElement* panel) {
        // The layout pass comes first so that the group alpha read below reflects what the clips
        // have just set.
        Engine::UI::EventSystem::LayoutAll(world);
        Engine::Transform* body = panel->GetTransform().Find("Body");
        EXPECT_NE(body, nullptr);
        // -1 is no possible alpha, so a missing body also fails the comparisons with 0 and 1.
        return body ? body->GetGameObject().GetComponent<Engine::UI::RectTransform>()->GroupAlpha() : -1.0f;
    };
    SignalBus::LevelSucceed.SetValue(true);
    // The outcome has to be set before this is raised, because the panels choose between show and
    // hide by its value at this moment.
    SignalBus::LevelSceneFinish.Raise();
    EXPECT_TRUE(win->IsShown());
    EXPECT_FALSE(fail->IsShown());
    EXPECT_EQ(winShows, 1) << "told at the start of its show";
    // It pops in: its "Showing" clip scales and fades its body, which takes its full size at the
    // end; the fail panel plays its "Hiding" clip meanwhile, unseen.
    Run(0.1f);
    auto* body = win->GetTransform().Find("Body")->GetGameObject().GetComponent<Engine::UI::RectTransform>();
    EXPECT_TRUE(win->IsShowing());
    EXPECT_NE(body->Scale.x, 1.0f);
    EXPECT_TRUE(fail->IsHiding());
    EXPECT_EQ(seen(fail), 0.0f) << "a hidden panel's hide is not seen";
    // With the 0.1 s above this makes 0.5 s, by which time both clips must have ended.
    Run(0.4f);
    EXPECT_FALSE(win->IsShowing());
    EXPECT_NEAR(body->Scale.x, 1.0f, 1e-4);
    EXPECT_NEAR(seen(win), 1.0f, 1e-4);
    // The same outcome again: the hide is cut short by the show, nothing is told.
    SignalBus::LevelSceneFinish.Raise();
    Run(0.5f);
    EXPECT_TRUE(win->IsShown());
    EXPECT_EQ(winShows, 1);
    EXPECT_EQ(winHides, 0);
    EXPECT_NEAR(seen(win), 1.0f, 1e-4);

    SignalBus::LevelSucceed.SetValue(false);
    SignalBus::LevelSceneFinish.Raise();
    EXPECT_TRUE(win->IsShown()) << "the win panel hides by its clip, told at the end";
    EXPECT_TRUE(fail->IsShown());
    Run(0.1f);
    EXPECT_GT(seen(win), 0.0f);
    EXPECT_LT(seen(win), 1.0f) << "fading out";
    Run(0.4f);
    EXPECT_FALSE(win->IsShown());
    EXPECT_EQ(winHides, 1);
    EXPECT_EQ(seen(win), 0.0f);
    EXPECT_TRUE(fail->IsShown());
    EXPECT_NEAR(seen(fail), 1.0f, 1e-4);
    // The screen shown for the next fight starts without the last result.
    frame.HideImmidiate();
    // The fail panel was fully shown until now. No frame passes between the immediate hide and
    // show, so the old result has to be cleared within these calls and not by a clip.
    frame.ShowImmidiate();
    EXPECT_FALSE(fail->IsShown());
}

// Runs one sequence over both templates through their common base UIFrame: a hide while hidden, a
// full show, a full hide, and an immediate show that interrupts a hide.
TEST_F(GameScreensTest, TheLevelStartAndFinishScreensFadeInAndOut) {
    for (const char* name : {"LevelStartFrame", "LevelFinishFrame"}) {
        SCOPED_TRACE(name);
        Tovarin::Core::UIFrame& frame = Screen<Tovarin::Core::UIFrame>(name);
        // What the player sees of the screen: its group's alpha times its content's.
        auto seen = [&] {
            Engine::UI::EventSystem::LayoutAll(world);
            Engine::Transform* safe = frame.GetTransform().Find("Safe");
            EXPECT_NE(safe, nullptr);
            return safe ? safe->GetGameObject().GetComponent<Engine::UI::RectTransform>()->GroupAlpha() : -1.0f;
        };
        EXPECT_FALSE(frame.IsShown());
        // A hide clip that starts from full alpha would make a hidden screen flash up, so the
        // alpha is read while such a clip would be running.
        frame.Hide();
        Run(0.1f);
        EXPECT_EQ(seen(), 0.0f) << "a hidden screen's hide is not seen";
        frame.Show();
        Run(0.15f);
        EXPECT_GT(seen(), 0.0f);
        EXPECT_LT(seen(), 1.0f) << "fading in";
        EXPECT_FALSE(frame.BlockRaycasts()) << "touches wait for the end of the fade";
        // 0.35 s after Show the fade must be over; only then does the screen take touches.
        Run(0.2f);
        EXPECT_NEAR(seen(), 1.0f, 1e-4);
        EXPECT_TRUE(frame.BlockRaycasts());
        frame.Hide();
        Run(0.1f);
        // As with the panels, the screen counts as shown until its fade out has ended, which must
        // be so 0.3 s after Hide.
        EXPECT_TRUE(frame.IsShown());
        EXPECT_GT(seen(), 0.0f);
        EXPECT_LT(seen(), 1.0f) << "fading out";
        Run(0.2f);
        EXPECT_FALSE(frame.IsShown());
        EXPECT_EQ(seen(), 0.0f);
        // Shown at once during a fade out: whole at once.
        frame.Show();
        Run(0.4f);
        frame.Hide();
        Run(0.1f);
        // The hide begun 0.1 s ago is still running. It has to be cancelled and the alpha restored
        // inside this call, since no frame is stepped before the check.
        frame.ShowImmidiate();
        EXPECT_NEAR(seen(), 1.0f, 1e-4);
        // Removes the first screen so that the second one is built on an empty canvas.
        world.DestroyImmediate(frame.GetGameObject());
    }
}

TEST_F(GameScreensTest, TheNextButtonRaisesTheReadyRequestAndNothingElse) {
    UILevelStartFrame& frame = Screen<UILevelStartFrame>("LevelStartFrame");
    UINextButton* next = frame.GetGameObject().GetComponentInChildren<UINextButton>();
    ASSERT_NE(next, nullptr);
    int requests = 0;
    int key = 0;
    SignalBus::PlayerReadyRequest.AddListener(Tovarin::Core::Listener<>::Function(nullptr, &key, [&] { ++requests; }));
    next->Button()->OnClick.Invoke();
    // With no state waiting for it, the request changes nothing else.
    EXPECT_EQ(requests, 1);
    // The listener is found by its owner and key, so the function may be null here. Left in the
    // static signal, it would refer to locals of a test that has ended.
    SignalBus::PlayerReadyRequest.RemoveListener(Tovarin::Core::Listener<>::Function(nullptr, &key, nullptr));
}

// Needs no fixture, because LevelName works on the path text alone and no scene has to exist.
TEST(UICheatMenuTest, LevelsAreListedByTheBareFileNameOfTheirScene) {
    struct Case {
        const char* Path;
        const char* Name;
    };
    // Everything up to the last slash or backslash goes, then the last extension only:
    // "Deep.level.json" keeps "Deep.level", the dot in the folder "b.c" does not count, and a name
    // without an extension stays whole.
    const Case cases[] = {{"Scenes/Arena2.scene", "Arena2"}, {"Scenes/Level1.json", "Level1"}, {"Level3", "Level3"},
                          {"a/b.c/Deep.level.json", "Deep.level"}, {"Windows\\Path\\Arena.scene", "Arena"}};
    for (const Case& c : cases)
        EXPECT_EQ(UICheatMenu::LevelName(c.Path), c.Name) << c.Path;
}

TEST_F(GameScreensTest, CheatMenuToggleSwitchesItsObjectsAndTheyComeBackOnTheNextToggleOn) {
    UICheatMenu& menu = Screen<UICheatMenu>("CheatMenu");
    Engine::UI::Toggle* toggle = menu.GetGameObject().GetComponentInChildren<Engine::UI::Toggle>();
    ASSERT_NE(toggle, nullptr);
    // The menu's objects are set in the scene; here two of ours.
    Engine::GameObject& a = world.CreateGameObject("A");
    Engine::GameObject& b = world.CreateGameObject("B");
    // Hidden before the toggle is touched, to show that switching on activates each object and
    // does not restore an earlier state.
    b.SetActive(false);
    // The list is reached through the type's field record by its registered name. The cast below
    // must match the field's exact type, as Access hands out an untyped pointer.
    const Engine::FieldInfo* field = Engine::RecordOf<UICheatMenu>().Find("ObjectsUI");
    ASSERT_NE(field, nullptr);
    *static_cast<std::vector<Engine::Handle<Engine::GameObject>>*>(field->Access(&menu)) = {&a, &b};
    toggle->SetIsOn(false);
    EXPECT_FALSE(a.ActiveSelf());
    EXPECT_FALSE(b.ActiveSelf());
    toggle->SetIsOn(true);
    EXPECT_TRUE(a.ActiveSelf());
    EXPECT_TRUE(b.ActiveSelf()) << "hidden by other means before, shown again";
}

} // namespace
