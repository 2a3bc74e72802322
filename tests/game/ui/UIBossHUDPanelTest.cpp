/*
 * Checks a panel that hangs at an offset from a boss, faces the camera and writes the boss health
 * as text. Bind gives it the boss and the offset and looks up the main camera once; from then on
 * it follows late in each frame until Stop or until the boss is gone. The text is independent of
 * Bind: it comes from the static health signals and is refreshed on activation and on each change
 * while the panel is active.
 */
#include "game/ui/UIBossHUDPanel.h"

#include "engine/log/Log.h"
#include "engine/math/Math.h"
#include "tests/engine/math/MathAssertions.h"
#include "tests/game/boss/BossTestWorld.h"

#include <gtest/gtest.h>

using namespace Tovarin::Quellbrand;
using namespace Tovarin::Quellbrand::Testing;
using Engine::Vector3;
using Tovarin::Quellbrand::UI::UIBossHUDPanel;

namespace {

class UIBossHUDPanelTest : public BossTestWorld {
protected:
    UIBossHUDPanelTest() {
        BeginBoss(AddBossKind("Kind"));
        FinishBoss();
        Engine::GameObject& go = world.CreateGameObject("Panel");
        // Kept inactive until HealthText is set, because activation writes the health into that
        // text at once.
        go.SetActive(false);
        panel = &go.AddComponent<UIBossHUDPanel>();
        text = &go.AddComponent<Engine::UI::Text>();
        panel->HealthText = text;
        go.SetActive(true);
    }
    Engine::Camera& AddMainCamera(Vector3 position) {
        Engine::GameObject& go = world.CreateGameObject("MainCamera");
        go.SetTag(Engine::Camera::MainCameraTag);
        go.GetTransform().SetPosition(position);
        return go.AddComponent<Engine::Camera>();
    }

    UIBossHUDPanel* panel = nullptr;
    Engine::UI::Text* text = nullptr;
};

TEST_F(UIBossHUDPanelTest, ABoundPanelFollowsItsBossLateInTheFrameAndAStoppedOneStaysAndNoLongerTurns) {
    Engine::Camera& cam = AddMainCamera(Vector3(0, 5, -10));
    panel->Bind(boss, Vector3(0, 4, 0));
    EXPECT_EQ(panel->Cam.Get(), &cam);
    bossRoot->GetTransform().SetPosition(Vector3(2, 0, 3));
    // One frame is enough although the boss moved after Bind: (2, 0, 3) plus the offset (0, 4, 0)
    // gives (2, 4, 3).
    Frames(1);
    EXPECT_TRUE(Engine::Testing::Near(panel->GetTransform().Position(), Vector3(2, 4, 3)));
    // Forward points from the panel to the camera: (0, 5, -10) minus (2, 4, 3) is (-2, 1, -13).
    EXPECT_TRUE(Engine::Testing::Near(panel->GetTransform().Forward(),
                                      Engine::Math::Normalize(Vector3(-2, 1, -13)), 1e-5f));

    panel->Stop();
    EXPECT_EQ(panel->Boss.Get(), nullptr);
    // Boss and camera both move after Stop, so a panel that still followed either one would differ
    // from this rotation or from the old position.
    const Engine::Quaternion turned = panel->GetTransform().Rotation();
    bossRoot->GetTransform().SetPosition(Vector3(-5, 0, 0));
    cam.GetTransform().SetPosition(Vector3(10, 5, 0));
    Frames(2);
    EXPECT_TRUE(Engine::Testing::Near(panel->GetTransform().Position(), Vector3(2, 4, 3)));
    EXPECT_TRUE(Engine::Math::Equal(panel->GetTransform().Rotation(), turned));
}

TEST_F(UIBossHUDPanelTest, WithoutACameraAtBindThePanelFollowsUnturnedAndAGoneBossLeavesItWhereItWas) {
    panel->Bind(boss, Vector3(1, 2, 3));
    EXPECT_EQ(panel->Cam.Get(), nullptr);
    AddMainCamera(Vector3(0, 5, -10)); // too late: the panel keeps what it found
    Frames(1);
    EXPECT_TRUE(Engine::Testing::Near(panel->GetTransform().Position(), Vector3(1, 2, 3)));
    EXPECT_TRUE(Engine::Math::Equal(panel->GetTransform().Rotation(), Engine::Math::Identity()));

    // The panel is still bound here, without a Stop, so it has to notice by itself that its boss
    // no longer exists.
    world.DestroyImmediate(*bossRoot);
    Frames(1);
    EXPECT_TRUE(Engine::Testing::Near(panel->GetTransform().Position(), Vector3(1, 2, 3)));
}

TEST_F(UIBossHUDPanelTest, TheTextFollowsTheBossHealthOnTheSignalBusWhileActive) {
    SignalBus::BossHealthMax.SetValue(100);
    SignalBus::BossHealthCurrent.SetValue(75);
    EXPECT_EQ(text->Value, "75 / 100");

    panel->GetGameObject().SetActive(false);
    SignalBus::BossHealthCurrent.SetValue(50);
    EXPECT_EQ(text->Value, "75 / 100") << "not listening while inactive";
    panel->GetGameObject().SetActive(true);
    EXPECT_EQ(text->Value, "50 / 100") << "shown again at once on activation";

    // The format is read at each refresh, so it applies from the next signal on. A change of the
    // maximum alone refreshes too, and the current health is still 50.
    panel->HealthFormat = "{0} hp";
    SignalBus::BossHealthMax.SetValue(200);
    EXPECT_EQ(text->Value, "50 hp");
}

TEST_F(UIBossHUDPanelTest, ABrokenFormatIsToldOnceAndThePlainNumbersShow) {
    Engine::LogCapture log;
    // Only {0}, the current health, and {1}, the maximum, have values, so {2} cannot be filled.
    // The text falls back to the plain form, and setting two signals must still leave a single
    // error in the log.
    panel->HealthFormat = "{0} / {2}";
    SignalBus::BossHealthMax.SetValue(100);
    SignalBus::BossHealthCurrent.SetValue(60);
    EXPECT_EQ(text->Value, "60 / 100");
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "[UIBossHUDPanel]"), 1);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "HealthFormat"), 1);
}

} // namespace
