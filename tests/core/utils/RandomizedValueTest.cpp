/*
 * Loads values from JSON and checks what they answer for each type: the plain number, a draw from
 * a range, or a curve read at a random time. A second generator with the same seed predicts the
 * draws, so both must advance in step; one draw too many on either side upsets the comparisons
 * after it. The type's reading, writing and error handling are covered as well.
 */
#include "core/utils/RandomizedValue.h"

#include "engine/assets/JsonRecord.h"
#include "engine/random/Random.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using Core::RandomizedValue;
using Engine::Random;
using Engine::RandomGenerator;

namespace {

RandomizedValue FromJson(const std::string& json) {
    RandomizedValue value;
    std::string error;
    // EXPECT is used because ASSERT cannot return from a function that has a result; after a
    // failed load the value is still handed back.
    EXPECT_TRUE(Engine::FromJsonOverwrite(json, value, error)) << error;
    return value;
}

class RandomizedValueTest : public testing::Test {
protected:
    // Each test gets a new fixture with a new reference generator, so reseeding here starts both
    // from the same state.
    void SetUp() override { Random::InitState(Seed); }

    static constexpr uint32_t Seed = 4242;
    RandomGenerator reference{Seed};
};

TEST_F(RandomizedValueTest, NoneAnswersThePlainValueWithoutADraw) {
    // No type is given, so the default applies, and the limits are there to show that they are
    // ignored.
    const RandomizedValue value = FromJson(R"({"plainValue": 2.5, "minValue": -9, "maxValue": 9})");
    const RandomGenerator::State before = Random::Generator().GetState();
    EXPECT_EQ(value.GetRandomValue(), 2.5f);
    EXPECT_EQ(RandomizedValue().GetRandomValue(), 0.0f);
    EXPECT_EQ(Random::Generator().GetState(), before);
}

TEST_F(RandomizedValueTest, RangeDrawsOnceInTheClosedRange) {
    const RandomizedValue value =
        FromJson(R"({"type": "Range", "plainValue": 100, "minValue": -2, "maxValue": 3})");
    for (int i = 0; i < 100; ++i) {
        const float expected = reference.Range(-2.0f, 3.0f);
        const float actual = value.GetRandomValue();
        ASSERT_EQ(actual, expected) << "draw " << i;
        ASSERT_GE(actual, -2.0f);
        ASSERT_LE(actual, 3.0f);
    }
}

TEST_F(RandomizedValueTest, CurveUsesOneUniformDrawAsTheCurveTime) {
    const RandomizedValue value =
        FromJson(R"({"type": "Curve", "curve": {"minValues": [0, 5], "maxValues": [1, 15]}})");
    for (int i = 0; i < 100; ++i) {
        const float u = reference.Value();
        // The smooth step 3u² - 2u³ runs from 0 to 1 and is stretched over the curve's values, 5
        // to 15. For u = 0.5 it is 0.75 - 0.25 = 0.5, which gives 10.
        const float expected = 5 + 10 * (3 * u * u - 2 * u * u * u);
        ASSERT_NEAR(value.GetRandomValue(), expected, 1e-5f) << "draw " << i;
    }
}

TEST_F(RandomizedValueTest, AnUnknownTypeIsRefusedInDataAndAnOutOfRangeErrorInMemory) {
    RandomizedValue value;
    std::string error;
    // The load reports failure yet still takes over the plain value, which is why 1 is expected
    // below.
    EXPECT_FALSE(Engine::FromJsonOverwrite(R"({"type": 7, "plainValue": 1})", value, error));
    EXPECT_NE(error.find("'type'"), std::string::npos) << error;
    EXPECT_EQ(value.GetRandomValue(), 1.0f) << "the type stays None";

    // Only a write past the loader (a broken save, a stray pointer) can make such a value.
    const Engine::FieldInfo& type = *Engine::RecordOf<RandomizedValue>().Find("type");
    // Writes straight into the field, without the check that refused 7 above.
    type.Type->WriteEnum(type.Access(&value), 7);
    EXPECT_THROW(value.GetRandomValue(), std::out_of_range);
}

TEST_F(RandomizedValueTest, TheTypeIsWrittenByName) {
    // Searching backwards from position 0 can match only at the very start, so this tests the
    // prefix. The number 2 on input comes out as a name.
    EXPECT_EQ(Engine::ToJson(FromJson(R"({"type": 2})")).rfind(R"({"type":"Curve","plainValue":0.0,)", 0),
              0u);
    RandomizedValue value;
    std::string error;
    EXPECT_FALSE(Engine::FromJsonOverwrite(R"({"type": "Gaussian"})", value, error));
    EXPECT_NE(error.find("Gaussian"), std::string::npos) << error;
}

} // namespace
