/*
 * Checks a label that shows a number through a format string, jumps off as a simulated body, and
 * fades until it is removed. The labels are spawned from the shipped template, so the asset's
 * values are tested together with the code. A spawned label takes its push in the next frame,
 * which lets the tests set its fields between Spawn and Frames.
 */
#include "game/boss/HitPointLabel.h"

#include "engine/log/Log.h"
#include "engine/math/Math.h"
#include "tests/engine/math/MathAssertions.h"
#include "tests/game/boss/FeedbackTestWorld.h"
#include "tests/support/Probe.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace Tovarin::Quellbrand;
using namespace Tovarin::Quellbrand::Testing;
using Engine::Vector3;

namespace {

class HitPointLabelTest : public FeedbackTestWorld {
protected:
    HitPointLabel& Spawn(Vector3 position) {
        HitPointLabel* label =
            world.Instantiate(Engine::TemplateRef<HitPointLabel>(assets.FindTemplate("HitPointLabel")),
                              position, Engine::Math::Identity(), spawnParent);
        EXPECT_NE(label, nullptr);
        return *label;
    }
};

TEST_F(HitPointLabelTest, TheShippedTemplateHoldsATextAndASimulatedBody) {
    HitPointLabel& label = Spawn(Vector3(0));
    ASSERT_NE(label.Text.Get(), nullptr);
    ASSERT_NE(label.RigBody.Get(), nullptr);
    EXPECT_FALSE(label.RigBody->IsKinematic);
    EXPECT_EQ(label.TextFormat, "-{0} hp");
    EXPECT_EQ(label.Duration, 1);
}

TEST_F(HitPointLabelTest, TheValueIsShownThroughTheFormatInTheGivenColour) {
    struct Case {
        std::string Format;
        int Value;
        std::string Expected;
        bool IsBroken;
    };
    // In the third format the doubled braces are literal ones around the placeholder, so 40 gives
    // {40}. The last format asks for an argument that does not exist: the label then shows the
    // bare number and logs one error naming TextFormat.
    for (const Case& c : {Case{"-{0} hp", 125, "-125 hp", false}, Case{"+{0}", 5, "+5", false},
                          Case{"{{{0}}}", 40, "{40}", false}, Case{"{1} hp", 5, "5", true}}) {
        SCOPED_TRACE(c.Format);
        Engine::LogCapture log;
        HitPointLabel& label = Spawn(Vector3(0));
        label.TextFormat = c.Format;
        label.SetValue(c.Value);
        EXPECT_EQ(label.Text->Text, c.Expected);
        EXPECT_EQ(log.Count(Engine::LogLevel::Error, "[HitPointLabel]"), c.IsBroken ? 1 : 0);
        EXPECT_EQ(log.Count(Engine::LogLevel::Error, "TextFormat"), c.IsBroken ? 1 : 0);
    }
    HitPointLabel& label = Spawn(Vector3(0));
    label.SetColor(Engine::Color(0.5f, 1, 0, 1));
    EXPECT_EQ(label.Text->TextColor, Engine::Color(0.5f, 1, 0, 1));
}

TEST_F(HitPointLabelTest, ALabelOfOneSecondIsFullyTransparentAndRemovedOneSecondAfterItStarted) {
    HitPointLabel& label = Spawn(Vector3(0, 2, 0));
    label.SetColor(Engine::Color(1, 0.5f, 0, 1));
    // Handles read as null once their object is destroyed, so the loop and the probe can both go
    // on asking after the label is gone.
    Engine::Handle<HitPointLabel> alive = &label;
    Engine::Handle<Engine::TextMesh> text = label.Text;
    std::vector<std::pair<double, float>> alphas; // (frame time, alpha) late in each frame
    Engine::Testing::Probe& watcher =
        world.CreateGameObject("Watcher").AddComponent<Engine::Testing::Probe>();
    watcher.Actions["LateUpdate"] = [&](Engine::Testing::Probe&) {
        if (Engine::TextMesh* t = text.Get())
            alphas.emplace_back(world.GetClock().Now, t->TextColor.a);
    };

    // The first frame starts the label and gives the zero of its life. A sixteenth is exact in
    // binary, so sixteen frames add up to one second without drift.
    Frames(1, 1.0f / 16);
    const double started = world.GetClock().Now;
    // The two-second bound ends the loop even if the label is never removed.
    while (alive && world.GetClock().Now < started + 2)
        Frames(1, 1.0f / 16);

    EXPECT_FALSE(alive) << "removed";
    ASSERT_GE(alphas.size(), 2u);
    EXPECT_NEAR(alphas.back().first - started, 1.0, 1e-6) << "removed in the frame one second on";
    EXPECT_EQ(alphas.back().second, 0) << "fully transparent by then";
    // The last sample is left out because it has to be 0; those before it must stay above 0 and
    // fall strictly.
    for (size_t i = 0; i + 1 < alphas.size(); ++i) {
        EXPECT_GT(alphas[i].second, 0) << "at " << alphas[i].first - started;
        if (i > 0) {
            EXPECT_LT(alphas[i].second, alphas[i - 1].second) << "at " << alphas[i].first - started;
        }
    }
}

TEST_F(HitPointLabelTest, TheJumpLeansFromItsDirectionBothWaysPositiveAndTheLabelFacesTheCamera) {
    EnablePhysics();
    std::vector<HitPointLabel*> labels;
    for (int i = 0; i < 40; ++i) {
        HitPointLabel& label = Spawn(Vector3(static_cast<float>(i), 2, 0));
        label.PushForce = 2;
        // Without drag and gravity the velocity after the frame is the push alone, so its length
        // must equal PushForce.
        label.RigBody->Drag = 0;
        label.RigBody->UseGravity = false;
        labels.push_back(&label);
    }
    HitPointLabel& sideways = Spawn(Vector3(0, 2, 5));
    sideways.Direction = Vector3(1, 0, 0);
    sideways.AngleRange = 0;
    sideways.RigBody->Drag = 0;
    Frames(1, 1.0f / 16);

    EXPECT_TRUE(Engine::Testing::Near(sideways.RigBody->Velocity(), Vector3(2.5f, 0, 0), 1e-5f))
        << "the template's push along the direction";
    // Two tilts of up to 30 degrees, about x and about z, leave an upward share of cos 30 * cos 30
    // = 0.75, which is an angle of about 41.4 degrees.
    const float widest = Engine::Math::Rad2Deg * std::acos(std::cos(30 * Engine::Math::Deg2Rad) *
                                                           std::cos(30 * Engine::Math::Deg2Rad));
    int leanX = 0, leanZ = 0;
    for (HitPointLabel* label : labels) {
        const Vector3 v = label->RigBody->Velocity();
        EXPECT_NEAR(Engine::Math::Magnitude(v), 2, 1e-4f);
        // About x the tilt sends up towards +z; about z, towards -x.
        EXPECT_LE(v.x, 1e-5f);
        EXPECT_GE(v.z, -1e-5f);
        EXPECT_LE(Engine::Math::Angle(v, Vector3(0, 1, 0)), widest + 1e-3f);
        // Each comparison adds 0 or 1. At a speed of 2, a component of 0.5 is a quarter of the
        // whole, a lean of about 14.5 degrees.
        leanX += v.x < -0.5f;
        leanZ += v.z > 0.5f;

        const Vector3 toCamera = camera->GetTransform().Position() - label->GetTransform().Position();
        EXPECT_TRUE(
            Engine::Testing::Near(label->GetTransform().Forward(), Engine::Math::Normalize(toCamera), 1e-5f));
    }
    EXPECT_GT(leanX, 5) << "random tilts, not one direction";
    EXPECT_GT(leanZ, 5);
}

} // namespace
