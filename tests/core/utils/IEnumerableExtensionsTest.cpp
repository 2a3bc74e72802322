/*
 * Exercises a random pick from a sequence against the engine's global generator. One test repeats
 * the choice with a separate generator of the same seed, and generator states are compared, so
 * both the chosen element and the number of draws are fixed. Seeding must come before the pick it
 * is meant to control.
 */
#include "core/utils/IEnumerableExtensions.h"

#include "engine/random/Random.h"

#include <gtest/gtest.h>

#include <array>
#include <list>
#include <string>
#include <vector>

using Core::IEnumerableExtensions;

namespace {

struct Item {
    int Value = 0;
};

TEST(IEnumerableExtensions, EmptySequenceGivesAValueInitialisedElementAndDrawsNothing) {
    Engine::Random::InitState(5);
    // Taken after seeding; finding the same state at the end shows that none of the three empty
    // picks used up a number.
    const auto before = Engine::Random::Generator().GetState();
    EXPECT_EQ(IEnumerableExtensions::RandomElement(std::vector<int>{}), 0);
    EXPECT_EQ(IEnumerableExtensions::RandomElement(std::vector<Item*>{}), nullptr);
    EXPECT_EQ(IEnumerableExtensions::RandomElement(std::list<std::string>{}), "");
    EXPECT_EQ(Engine::Random::Generator().GetState(), before);
}

TEST(IEnumerableExtensions, SingleElementIsAlwaysChosen) {
    Item only{42};
    const std::vector<Item*> items{&only};
    for (uint32_t seed = 0; seed < 20; ++seed) {
        Engine::Random::InitState(seed);
        EXPECT_EQ(IEnumerableExtensions::RandomElement(items), &only);
    }
}

TEST(IEnumerableExtensions, ChoosesTheElementWithTheSmallestOfOneKeyPerElement) {
    const std::vector<int> values{10, 11, 12, 13, 14, 15, 16, 17};
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        Engine::RandomGenerator reference(seed);
        size_t smallest = 0;
        float smallestKey = 2.0f;
        for (size_t i = 0; i < values.size(); ++i) {
            const float key = reference.Value();
            // The strict comparison keeps the earlier element on a tie: keys 0.6, 0.2, 0.2 select
            // index 1.
            if (key < smallestKey) {
                smallestKey = key;
                smallest = i;
            }
        }
        Engine::Random::InitState(seed);
        EXPECT_EQ(IEnumerableExtensions::RandomElement(values), values[smallest]) << "seed " << seed;
        // Equal states mean the pick used as many draws as there are values, here 8. An extra or
        // missing draw would shift later random results for the same seed.
        EXPECT_EQ(Engine::Random::Generator().GetState(), reference.GetState()) << "one draw per element";
    }
}

TEST(IEnumerableExtensions, EveryElementIsEquallyLikely) {
    Engine::Random::InitState(2024);
    const std::array<char, 4> letters{'a', 'b', 'c', 'd'};
    int counts[4] = {};
    constexpr int draws = 8000;
    for (int i = 0; i < draws; ++i)
        ++counts[IEnumerableExtensions::RandomElement(letters) - 'a'];
    // 8000 draws over 4 letters give 2000 each on average, with a standard deviation of about 39,
    // so 150 allows nearly four deviations. The fixed seed keeps the counts repeatable.
    for (int c : counts)
        EXPECT_NEAR(c, draws / 4, 150);
}

TEST(IEnumerableExtensions, TakesAnyRangeIncludingBracedLists) {
    Engine::Random::InitState(9);
    const int fromList = IEnumerableExtensions::RandomElement({3, 4, 5});
    EXPECT_GE(fromList, 3);
    EXPECT_LE(fromList, 5);
    const char* words[] = {"one", "two"};
    // Converting to std::string makes the comparisons below look at characters rather than
    // pointers.
    const std::string word = IEnumerableExtensions::RandomElement(words);
    EXPECT_TRUE(word == "one" || word == "two");
    // This container hands out proxy objects instead of bool references, so the pick must also
    // work for ranges without real element references.
    const std::vector<bool> flags{true, true};
    EXPECT_TRUE(IEnumerableExtensions::RandomElement(flags));
}

} // namespace
