/*
 * Checks a component that flashes a colour property on a set of materials and brings it back to
 * its default. The materials are fixture members shared by pointer, so the tests read the colour
 * straight from them while frames advance the tweens. Covered are how the materials are gathered,
 * the cooldown between flashes, the reset on deactivation, and the link from a hit on a boss part
 * to the flash. The animator gathers materials and reads their defaults when its object becomes
 * active, so the tests configure it on an inactive object.
 */
#include "game/boss/RendererColorAnimator.h"

#include "engine/math/Math.h"
#include "engine/render/MeshRenderer.h"
#include "game/boss/BossPartsHandler.h"
#include "tests/game/boss/FeedbackTestWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace Tovarin::Quellbrand;
using namespace Tovarin::Quellbrand::Testing;
using Engine::Color;
using Engine::Material;

namespace {

constexpr float Frame = 0.05f;

void ExpectColorNear(Color actual, Color expected, const std::string& what) {
    EXPECT_NEAR(actual.r, expected.r, 1e-4f) << what;
    EXPECT_NEAR(actual.g, expected.g, 1e-4f) << what;
    EXPECT_NEAR(actual.b, expected.b, 1e-4f) << what;
    EXPECT_NEAR(actual.a, expected.a, 1e-4f) << what;
}

class RendererColorAnimatorTest : public FeedbackTestWorld {
protected:
    // The two materials rest at different colours, so a reset that mixes up their defaults shows.
    RendererColorAnimatorTest() {
        skin.SetColor(Material::FlashProperty, rest);
        eye.SetColor(Material::FlashProperty, Color(0, 0, 0, 0));
    }

    Engine::MeshRenderer& AddRenderer(const std::string& name, Engine::Transform* parent,
                                      std::vector<Material*> materials) {
        auto& renderer = world.CreateGameObject(name, parent).AddComponent<Engine::MeshRenderer>();
        renderer.SharedMaterials = std::move(materials);
        return renderer;
    }

    // An active object with an animator of `skin` at a linear ease, the game clock past the
    // first cooldown.
    RendererColorAnimator& Flashing() {
        Engine::GameObject& go = world.CreateGameObject("Flashing");
        // Mats has to be filled before activation, because that is when the defaults are read.
        go.SetActive(false);
        auto& animator = go.AddComponent<RendererColorAnimator>();
        animator.Mats = {&skin};
        animator.TargetColor = flash;
        animator.Curve = Engine::Ease::Linear;
        go.SetActive(true);
        while (world.GetClock().Now < 0.5)
            Frames(1, Frame);
        return animator;
    }
    Color SkinFlash() const { return skin.GetColor(Material::FlashProperty); }
    // Where a linear flash from `rest` stands `t` seconds in (0.3 s up, 0.3 s down).
    Color FlashAt(float t) const {
        // Share of the flash colour: it climbs to 1 at 0.3 s and falls back. At 0.1 s it is 1/3,
        // at 0.45 s it is 2 - 1.5 = 0.5, and from 0.6 s on the clamp holds it at 0.
        const float up = t <= 0.3f ? t / 0.3f : std::max(0.0f, 2 - t / 0.3f);
        return Engine::Math::Lerp(rest, flash, up);
    }

    const Color rest{0.2f, 0.4f, 0.6f, 0};
    const Color flash{1, 0, 0, 1};
    Material skin{std::string(Material::LitShader)};
    Material eye{std::string(Material::LitShader)};
    Material spare{std::string(Material::LitShader)};
    Material ground{std::string(Material::UnlitShader)};
};

TEST_F(RendererColorAnimatorTest, CollectsEachMaterialOfTheTargetShadersOnceInTreeAndSlotOrder) {
    Engine::GameObject& root = world.CreateGameObject("Boss");
    root.SetActive(false);
    AddRenderer("Self", &root.GetTransform(), {&eye});
    Engine::Transform& body = AddRenderer("Body", &root.GetTransform(), {&skin}).GetTransform();
    // The empty slot must be passed over, and `ground` comes before `spare` because slots are read
    // in order.
    AddRenderer("Inner", &body, {&ground, nullptr, &spare});
    AddRenderer("Hidden", &body, {&eye, &skin}).GetGameObject().SetActive(false);
    AddRenderer("Legs", &root.GetTransform(), {&skin, &ground});
    auto& animator = root.AddComponent<RendererColorAnimator>();

    struct Case {
        std::vector<std::string> Shaders;
        std::vector<Material*> Expected;
    };
    // The third case lists Unlit first, yet the result keeps the order of the tree and not that of
    // the shader names. No shaders means no materials.
    for (const Case& c : {Case{{"Lit"}, {&eye, &skin, &spare}}, Case{{"Unlit"}, {&ground}},
                          Case{{"Unlit", "Lit"}, {&eye, &skin, &ground, &spare}}, Case{{}, {}}}) {
        animator.TargetShaders = c.Shaders;
        // Gathers again from nothing, so each case replaces the list left by the one before.
        animator.OnValidate();
        EXPECT_EQ(animator.Mats, c.Expected) << c.Shaders.size() << " shaders";
    }

    // Only an empty list is filled on creation, so the result of the last case must not be what
    // the check sees.
    animator.Mats.clear();
    animator.TargetShaders = {"Lit"};
    root.SetActive(true);
    EXPECT_EQ(animator.Mats, (std::vector<Material*>{&eye, &skin, &spare})) << "collected on creation";
}

TEST_F(RendererColorAnimatorTest, MaterialsTheDataListsAreKeptOnCreation) {
    Engine::GameObject& root = world.CreateGameObject("Boss");
    root.SetActive(false);
    AddRenderer("Body", &root.GetTransform(), {&skin, &eye});
    auto& animator = root.AddComponent<RendererColorAnimator>();
    // This material's shader is not among the target shaders, so the check also shows that a given
    // list is not filtered.
    animator.Mats = {&ground};
    animator.TargetShaders = {"Lit"};
    root.SetActive(true);
    EXPECT_EQ(animator.Mats, std::vector<Material*>{&ground});
}

struct CooldownCase {
    float Gap; // seconds between the two hits
    bool SecondFlashes;
};

class FlashCooldown : public RendererColorAnimatorTest, public testing::WithParamInterface<CooldownCase> {};

TEST_P(FlashCooldown, AHitWithinTheCooldownDoesNotFlashAndALaterOneStartsAgainFromTheDefault) {
    const CooldownCase& c = GetParam();
    RendererColorAnimator& animator = Flashing();
    ASSERT_EQ(animator.ParamName, "_ColorOverride");
    const double t0 = world.GetClock().Now;
    animator.Play();
    ExpectColorNear(SkinFlash(), rest, "a flash starts at the default");
    // The slack absorbs rounding in the summed clock, so the loop stops after two frames for a gap
    // of 0.1 s and four for 0.2 s.
    while (world.GetClock().Now < t0 + c.Gap - 1e-4)
        Frames(1, Frame);
    const Color before = SkinFlash();
    ExpectColorNear(before, FlashAt(c.Gap), "the first flash on its way");

    animator.Play();
    if (c.SecondFlashes) {
        ExpectColorNear(SkinFlash(), rest, "cut short, back at the default");
        Frames(1, Frame);
        ExpectColorNear(SkinFlash(), FlashAt(Frame), "a second flash from the default");
    } else {
        EXPECT_EQ(SkinFlash(), before) << "the first flash runs on";
        Frames(1, Frame);
        ExpectColorNear(SkinFlash(), FlashAt(c.Gap + Frame), "the first flash runs on");
    }
    // A flash lasts 0.6 s from the start that counts: the second hit if it was accepted, otherwise
    // the first. It must still run at 0.5 s and be over at 0.65 s. Half a frame of margin makes
    // each loop stop at the intended frame.
    const double lastStart = c.SecondFlashes ? t0 + c.Gap : t0;
    while (world.GetClock().Now < lastStart + 0.5 - Frame / 2)
        Frames(1, Frame);
    EXPECT_EQ(tweens.ActiveCount(), 1) << "on its way back";
    while (world.GetClock().Now < lastStart + 0.65 - Frame / 2)
        Frames(1, Frame);
    EXPECT_EQ(tweens.ActiveCount(), 0) << "two loops of Duration in all";
    ExpectColorNear(SkinFlash(), rest, "back at the default");
}

INSTANTIATE_TEST_SUITE_P(RendererColorAnimatorTest, FlashCooldown,
                         testing::Values(CooldownCase{0.1f, false}, CooldownCase{0.2f, true}),
                         [](const testing::TestParamInfo<CooldownCase>& info) {
                             return info.param.SecondFlashes ? "TwoHits200msApart" : "TwoHits100msApart";
                         });

TEST_F(RendererColorAnimatorTest, DeactivationInTheMiddleOfAFlashPutsTheDefaultsBack) {
    RendererColorAnimator& animator = Flashing();
    animator.Mats.push_back(&eye);
    animator.GetGameObject().SetActive(false);
    animator.GetGameObject().SetActive(true); // defaults of both read again
    animator.Play();
    // Four frames are 0.2 s, two thirds of the way up, so both materials are clearly off their
    // defaults.
    Frames(4, Frame);
    ASSERT_NE(SkinFlash(), rest);
    ASSERT_NE(eye.GetColor(Material::FlashProperty), Color(0, 0, 0, 0));

    animator.GetGameObject().SetActive(false);
    // Checked without advancing a frame: the reset happens within the deactivation itself.
    EXPECT_EQ(SkinFlash(), rest);
    EXPECT_EQ(eye.GetColor(Material::FlashProperty), Color(0, 0, 0, 0));
    EXPECT_EQ(tweens.ActiveCount(), 0);
    Frames(10, Frame);
    EXPECT_EQ(SkinFlash(), rest) << "nothing runs on";
}

TEST_F(RendererColorAnimatorTest, APartHitFlashesTheBossAndAKillingHitFlashesOnlyAfterTheDeath) {
    BeginBoss(AddBossKind("Kind"));
    auto& handler = AddToBoss<BossPartsHandler>();
    AddToBoss<BossHealth>();
    auto& animator = AddToBoss<RendererColorAnimator>();
    animator.Mats = {&skin};
    AddPart("Arm", Engine::Vector3(1, 0, 0), 50);
    AddPart("Head", Engine::Vector3(0, 1, 0), 10);
    FinishBoss().Respawn();
    EXPECT_EQ(handler.ColorAnim.Get(), &animator) << "the flash beside the handler";
    RunUntil(0.5);

    ASSERT_TRUE(HitPart("Arm", 50));
    EXPECT_EQ(tweens.ActiveCount(), 1) << "a damaging hit flashes";
    // Lets the first flash finish, so that a tween counted later can only come from the killing
    // hit.
    RunUntil(1.5);
    ASSERT_EQ(tweens.ActiveCount(), 0);

    // Starts at -1 so that a listener that is never called cannot pass for one that saw no flash.
    int flashesAtDeath = -1;
    auto listener = Tovarin::Core::Listener<>::Function(this, &flashesAtDeath,
                                                        [&] { flashesAtDeath = tweens.ActiveCount(); });
    SignalBus::BossDead.AddListener(listener);
    // The signal is static and outlives this test, while the listener refers to its locals, so its
    // removal is queued for the fixture.
    removals.push_back([listener] { SignalBus::BossDead.RemoveListener(listener); });
    ASSERT_TRUE(HitPart("Head", 10));
    EXPECT_FALSE(boss->IsAlive());
    // The part hit announces the death first and starts the flash afterwards, within the same
    // call.
    EXPECT_EQ(flashesAtDeath, 0) << "the boss died before the flash";
    EXPECT_EQ(tweens.ActiveCount(), 1) << "the killing hit still flashes";
}

} // namespace
