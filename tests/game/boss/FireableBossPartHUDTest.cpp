/*
 * Tests for the label a boss part shows when it comes off. Build() makes a boss of two linked
 * parts and gives them labels of different colours; the tests then shoot parts with HitPart and
 * step time with Watch, which collects new labels under the spawn parent into shown. The
 * expectations read that list in order of appearance, so the first entry belongs to the part shot
 * down and the second to the part its chain took along. Build() has to come first, since the
 * pointers to the parts and labels are null until then.
 */
#include "game/boss/FireableBossPartHUD.h"

#include "engine/log/Log.h"
#include "game/boss/BossPartsHandler.h"
#include "tests/engine/math/MathAssertions.h"
#include "tests/game/boss/FeedbackTestWorld.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace Tovarin::Quellbrand;
using namespace Tovarin::Quellbrand::Testing;
using Engine::Vector3;

namespace {

struct Shown {
    std::string Text;
    Vector3 Position;
    Engine::Color Color;
};

class FireableBossPartHUDTest : public FeedbackTestWorld {
protected:
    // A boss whose Core (10) names Plate (40) in its WeakParts, each part with a label of its own.
    void Build() {
        BeginBoss(AddBossKind("Kind"));
        AddToBoss<BossPartsHandler>();
        AddToBoss<BossHealth>();
        core = &AddPart("Core", Vector3(0, 2, 0), 10);
        plate = &AddPart("Plate", Vector3(0.5f, 2.5f, 0), 40);
        core->WeakParts.emplace_back(plate);
        // With the neighbour rule off on both parts, Plate can come off with Core through
        // WeakParts alone, though it stands just 0.7 or so away.
        core->WeakSettings.Enabled = plate->WeakSettings.Enabled = false;
        coreHUD = &AddHUD(*core, Engine::Color::Red());
        plateHUD = &AddHUD(*plate, Engine::Color::Green());
        FinishBoss().Respawn();
        RunUntil(0.5);
    }
    FireableBossPartHUD& AddHUD(FireableBossPart& part, Engine::Color color) {
        auto& hud = part.GetGameObject().AddComponent<FireableBossPartHUD>();
        hud.HitPrefab = Engine::TemplateRef<HitPointLabel>(assets.FindTemplate("HitPointLabel"));
        hud.TextColor = color;
        return hud;
    }
    // Frames until `until`, noting every label that appears under the spawn parent as it is at the
    // end of the frame it appeared in.
    void Watch(double until) {
        // The small margin keeps a clock that rounding left a hair under the end from costing one
        // more frame; 1.5 seconds take 24 frames of 1/16.
        while (world.GetClock().Now < until - 1e-9) {
            Frames(1, 1.0f / 16);
            std::vector<HitPointLabel*> labels;
            spawnParent->GetGameObject().GetComponentsInChildren(labels);
            for (HitPointLabel* label : labels)
                if (seen.insert(label).second)
                    shown.push_back(
                        {label->Text->Text, label->GetTransform().Position(), label->Text->TextColor});
        }
    }

    FireableBossPart* core = nullptr;
    FireableBossPart* plate = nullptr;
    FireableBossPartHUD* coreHUD = nullptr;
    FireableBossPartHUD* plateHUD = nullptr;
    std::set<HitPointLabel*> seen;
    std::vector<Shown> shown;
};

TEST_F(FireableBossPartHUDTest, APartThatComesOffShowsItsMaximumHealthAlsoWhenAChainKnockedItOff) {
    Build();
    EXPECT_EQ(coreHUD->Part.Get(), core) << "the part on the same object";
    ASSERT_TRUE(HitPart("Plate", 15));
    ASSERT_TRUE(HitPart("Core", 4));
    ASSERT_TRUE(HitPart("Core", 6));
    Watch(world.GetClock().Now + 1.5);

    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].Text, "-10 hp") << "shot down: its maximum";
    EXPECT_TRUE(Engine::Testing::Near(shown[0].Position, Vector3(0, 2, 0)));
    EXPECT_EQ(shown[0].Color, Engine::Color::Red());
    EXPECT_EQ(shown[1].Text, "-40 hp") << "knocked off with 25 left: still its maximum";
    EXPECT_TRUE(Engine::Testing::Near(shown[1].Position, Vector3(0.5f, 2.5f, 0)));
    EXPECT_EQ(shown[1].Color, Engine::Color::Green());
}

TEST_F(FireableBossPartHUDTest, ADisabledLabelNoLongerListensAndABrokenTemplateIsToldOnce) {
    Build();
    // The chain from Core still takes Plate along, so a Plate label that kept listening would turn
    // up in shown.
    plateHUD->SetEnabled(false);
    ASSERT_TRUE(assets.AddTemplate("Bare", R"({"objects": [{"name": "Bare"}]})"));
    coreHUD->HitPrefab = Engine::TemplateRef<HitPointLabel>(assets.FindTemplate("Bare"));
    Engine::LogCapture log;
    ASSERT_TRUE(HitPart("Core", 10));
    Watch(world.GetClock().Now + 1.5);

    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "[FireableBossPartHUD]"), 1);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "HitPrefab"), 1);
    // An instance of Bare has no HitPointLabel for Watch to find, so a leftover one has to be
    // looked for by name.
    for (size_t i = 0; i < spawnParent->ChildCount(); ++i)
        EXPECT_NE(spawnParent->GetChild(i).GetGameObject().Name(), "Bare") << "nothing left behind";
}

} // namespace
