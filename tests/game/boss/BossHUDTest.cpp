/*
 * Builds a boss with three parts and a health panel observer, takes it through respawn, a hit,
 * movement and death, and checks the panel at each stage. The panel appears within the respawn
 * call, takes its text from the boss's summed health and goes away with the boss's death. The
 * fixture's build step has to come first in a test, and the boss has to be respawned before there
 * is a panel to look at.
 */
#include "game/boss/BossHUD.h"

#include "engine/math/Math.h"
#include "game/boss/BossPartsHandler.h"
#include "tests/engine/math/MathAssertions.h"
#include "tests/game/boss/FeedbackTestWorld.h"
#include "tests/support/Probe.h"

#include <gtest/gtest.h>

#include <string>

using namespace Tovarin::Quellbrand;
using namespace Tovarin::Quellbrand::Testing;
using Engine::Vector3;

namespace {

class BossHUDTest : public FeedbackTestWorld {
protected:
    // A boss at (3, 0, 4) with parts of 100, 100 and 50 and its panel observer, past its first frame.
    void Build() {
        BeginBoss(AddBossKind("Kind"));
        bossRoot->GetTransform().SetPosition(Vector3(3, 0, 4));
        AddToBoss<BossPartsHandler>();
        AddToBoss<BossHealth>();
        hud = &AddToBoss<BossHUD>();
        hud->HUDPrefab = Engine::TemplateRef<UI::UIBossHUDPanel>(assets.FindTemplate("BossHUDPanel"));
        AddPart("Left", Vector3(2, 3, 4));
        AddPart("Right", Vector3(4, 3, 4));
        AddPart("Head", Vector3(3, 5, 4), 50);
        FinishBoss();
        Frames(1, 1.0f / 16);
    }
    // Needs a living panel: before the first respawn and after a death the observer holds null,
    // and this would dereference it.
    std::string PanelText() const { return hud->SpawnedHUD()->HealthText->Value; }

    BossHUD* hud = nullptr;
};

TEST_F(BossHUDTest, ARespawnedBossGetsAPanelAboveItThatFollowsItFacesTheCameraAndShowsItsHealth) {
    Build();
    EXPECT_EQ(hud->Offset, Vector3(0, 10, 0));
    EXPECT_EQ(hud->SpawnedHUD(), nullptr) << "none before the first life";
    boss->Respawn();
    UI::UIBossHUDPanel* panel = hud->SpawnedHUD();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetTransform().Parent(), spawnParent);
    EXPECT_TRUE(Engine::Testing::Near(panel->GetTransform().Position(), Vector3(3, 10, 4)));
    EXPECT_EQ(panel->Boss.Get(), boss);
    EXPECT_EQ(panel->Offset, Vector3(0, 10, 0));
    EXPECT_EQ(panel->Cam.Get(), camera);
    EXPECT_EQ(PanelText(), "250 / 250");

    // No frame runs between the hit and the check, so the text has to change within the hit
    // itself: 100 + 100 + 50 - 30 = 220.
    ASSERT_TRUE(HitPart("Head", 30));
    EXPECT_EQ(PanelText(), "220 / 250");

    bossRoot->GetTransform().SetPosition(Vector3(-2, 0, 1));
    bossRoot->GetTransform().SetRotation(Engine::Math::Euler(0, 90, 0));
    Frames(1, 1.0f / 16);
    const Vector3 at = panel->GetTransform().Position();
    EXPECT_TRUE(Engine::Testing::Near(at, Vector3(-2, 10, 1))) << "the offset does not turn with the boss";
    EXPECT_TRUE(Engine::Testing::Near(panel->GetTransform().Forward(),
                                      Engine::Math::Normalize(camera->GetTransform().Position() - at),
                                      1e-5f));
}

TEST_F(BossHUDTest, ThePanelDisappearsInTheFrameTheBossDiesAndTheNextLifeGetsANewOne) {
    Build();
    boss->Respawn();
    // A handle rather than a pointer, because the panel is destroyed below and the handle then
    // tests false instead of dangling.
    Engine::Handle<UI::UIBossHUDPanel> first = hud->SpawnedHUD();
    Frames(1, 1.0f / 16);

    // Starts true so that the test fails if the late update below never gets to look.
    bool shownAtDeathFrameEnd = true;
    auto& killer = world.CreateGameObject("Killer").AddComponent<Engine::Testing::Probe>();
    // Killing the boss from an Update puts its death in the middle of a frame, which lets the
    // LateUpdate action see the panel before that same frame ends.
    killer.Actions["Update"] = [&](Engine::Testing::Probe& self) {
        self.Actions.erase("Update");
        for (const char* name : {"Left", "Right", "Head"})
            HitPart(name, 1000);
        EXPECT_FALSE(boss->IsAlive());
    };
    killer.Actions["LateUpdate"] = [&](Engine::Testing::Probe& self) {
        self.Actions.erase("LateUpdate");
        shownAtDeathFrameEnd = first && first->GetGameObject().ActiveInHierarchy();
    };
    Frames(1, 1.0f / 16);
    EXPECT_FALSE(boss->IsAlive());
    EXPECT_FALSE(shownAtDeathFrameEnd) << "hidden before that frame is drawn";
    EXPECT_FALSE(first) << "removed at the end of that frame";
    EXPECT_EQ(hud->SpawnedHUD(), nullptr);

    boss->Respawn();
    ASSERT_NE(hud->SpawnedHUD(), nullptr) << "a panel per life";
    EXPECT_EQ(hud->SpawnedHUD()->Boss.Get(), boss);
}

TEST_F(BossHUDTest, WithoutATemplateTheBossLivesWithoutAPanel) {
    Build();
    // Cleared after the build but before the respawn, which is when the template would be used.
    hud->HUDPrefab = {};
    boss->Respawn();
    EXPECT_EQ(hud->SpawnedHUD(), nullptr);
    boss->Death();
    EXPECT_FALSE(boss->IsAlive());
}

} // namespace
