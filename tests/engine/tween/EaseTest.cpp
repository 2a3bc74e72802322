/*
 * Checks Eased, which maps progress from 0 to 1 onto a curve, for the eases that EnumNames lists.
 * AllEases supplies them by name, so the tests of end points and of range also cover an ease that
 * is added later. Other tests compare related eases with each other and pin single values worked
 * out from the usual formulas.
 */
#include "engine/tween/Ease.h"

#include <gtest/gtest.h>

#include <string>

using namespace Engine;

namespace {

std::vector<std::pair<std::string, Ease>> AllEases() {
    std::vector<std::pair<std::string, Ease>> all;
    for (const auto& [name, value] : EnumNames<Ease>::Values())
        all.emplace_back(name, static_cast<Ease>(value));
    return all;
}

TEST(EaseTest, EveryEaseStartsAtZeroAndEndsAtOneExactlyAndClampsOutsideThem) {
    const auto all = AllEases();
    // Takes InOutBounce as the last value of an enum that counts from 0. An ease placed after it
    // needs this line changed as well.
    ASSERT_EQ(all.size(), static_cast<size_t>(Ease::InOutBounce) + 1) << "every ease has a name for data";
    for (const auto& [name, ease] : all) {
        // Exact comparison on purpose: a tween must begin and finish on its given values, not
        // close to them.
        EXPECT_EQ(Eased(ease, 0), 0.0f) << name;
        EXPECT_EQ(Eased(ease, 1), 1.0f) << name;
        EXPECT_EQ(Eased(ease, -0.5f), 0.0f) << name;
        EXPECT_EQ(Eased(ease, 3), 1.0f) << name;
        // Every comparison with a NaN is false, so a clamp that only tests for below 0 and above 1
        // would let it through.
        EXPECT_EQ(Eased(ease, std::nanf("")), 0.0f) << name << ": not a number counts as the start";
    }
}

TEST(EaseTest, EachOutIsItsInMirroredAndEachInOutIsSymmetricAboutTheMiddle) {
    struct Family {
        Ease In, Out, InOut;
        // Back and elastic widen their in-out shape (more overshoot, a longer period), so its
        // halves are not their in and out eases squeezed.
        bool IsInOutMadeOfHalves;
    } families[] = {
        {Ease::InSine, Ease::OutSine, Ease::InOutSine, true},
        {Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, true},
        {Ease::InCubic, Ease::OutCubic, Ease::InOutCubic, true},
        {Ease::InQuart, Ease::OutQuart, Ease::InOutQuart, true},
        {Ease::InQuint, Ease::OutQuint, Ease::InOutQuint, true},
        {Ease::InExpo, Ease::OutExpo, Ease::InOutExpo, true},
        {Ease::InCirc, Ease::OutCirc, Ease::InOutCirc, true},
        {Ease::InBounce, Ease::OutBounce, Ease::InOutBounce, true},
        {Ease::InBack, Ease::OutBack, Ease::InOutBack, false},
        {Ease::InElastic, Ease::OutElastic, Ease::InOutElastic, false},
    };
    for (const Family& f : families) {
        const int id = static_cast<int>(f.In);
        EXPECT_NEAR(Eased(f.InOut, 0.5f), 0.5f, 1e-5f) << "family " << id;
        for (float t : {0.1f, 0.3f, 0.45f, 0.77f, 0.95f}) {
            // The mirror rule with numbers: InQuad at 0.7 is 0.49, so OutQuad at 0.3 must be 1 -
            // 0.49 = 0.51.
            EXPECT_NEAR(Eased(f.Out, t), 1 - Eased(f.In, 1 - t), 1e-5f) << "family " << id << " at " << t;
            EXPECT_NEAR(Eased(f.InOut, t), 1 - Eased(f.InOut, 1 - t), 1e-5f)
                << "family " << id << " at " << t;
            if (!f.IsInOutMadeOfHalves)
                continue;
            // The first half is the in ease at half size: InQuad at 0.3 is 0.09, so InOutQuad at
            // 0.15 is 0.045. The second half is the out ease, shifted: 0.5 + 0.51 / 2 = 0.755 at
            // 0.65.
            EXPECT_NEAR(Eased(f.InOut, t / 2), Eased(f.In, t) / 2, 1e-5f) << "family " << id << " at " << t;
            EXPECT_NEAR(Eased(f.InOut, 0.5f + t / 2), 0.5f + Eased(f.Out, t) / 2, 1e-5f)
                << "family " << id << " at " << t;
        }
    }
}

TEST(EaseTest, ValuesOfTheUsualFormulas) {
    struct Case {
        Ease ease;
        float t, expected;
    } cases[] = {
        {Ease::Linear, 0.3f, 0.3f},         {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},       {Ease::InCubic, 0.5f, 0.125f},
        {Ease::InOutCubic, 0.25f, 0.0625f}, {Ease::InQuint, 0.5f, 0.03125f},
        {Ease::InSine, 0.5f, 0.29289322f},  {Ease::InExpo, 0.5f, 0.03125f},
        {Ease::InCirc, 0.6f, 0.2f},         {Ease::InBack, 0.5f, -0.0876975f}, // dips below the start
        {Ease::OutBack, 0.5f, 1.0876975f},                                     // overshoots the end
        {Ease::OutElastic, 0.1f, 1.25f},                                       // the first swing past the end
        {Ease::OutBounce, 0.5f, 0.765625f}, {Ease::OutBounce, 1 / 2.75f, 1.0f}, // the first landing
        {Ease::Unset, 0.5f, 0.75f},                                             // the default ease: out quad
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Eased(c.ease, c.t), c.expected, 1e-5f)
            << "ease " << static_cast<int>(c.ease) << " at " << c.t;
    EXPECT_EQ(DefaultEase, Ease::OutQuad);
}

TEST(EaseTest, EasesWithoutOvershootNeverLeaveTheRangeAndNeverGoBack) {
    for (const auto& [name, ease] : AllEases()) {
        // Back and elastic eases leave the range by design, and bounce stays inside it but falls
        // back between landings.
        if (name.find("Back") != std::string::npos || name.find("Elastic") != std::string::npos ||
            name.find("Bounce") != std::string::npos)
            continue;
        float previous = 0;
        for (int i = 1; i <= 200; ++i) {
            const float v = Eased(ease, i / 200.0f);
            // The small allowance is for rounding between neighbouring steps. The upper limit
            // below has none, so a value even slightly over 1 fails.
            EXPECT_GE(v, previous - 1e-6f) << name << " at step " << i;
            EXPECT_LE(v, 1.0f) << name;
            previous = v;
        }
    }
}

} // namespace
