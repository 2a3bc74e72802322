/*
 * Checks how the level manager moves two numbers: the index into a level list, which is kept
 * within that list, and the view index, which goes up by one with a win and is not tied to the
 * list. Further tests replace or shrink the list under the manager and set a custom level over it.
 * Init takes the view index first and the level index second.
 */
#include "game/flow/LevelManager.h"

#include "engine/world/World.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Tovarin::Quellbrand;
using GameManagement::LevelManager;

namespace {

struct LevelManagerTest : testing::Test {
    Engine::World world;
    LevelBundle bundle;
    LevelManager* manager = nullptr;

    void SetUp() override {
        for (int i = 1; i <= 5; ++i)
            bundle.Levels.push_back(Level{"Scenes/Level" + std::to_string(i) + ".json"});
        manager = &world.CreateGameObject("LevelManager").AddComponent<LevelManager>();
        manager->SetBundle(&bundle);
    }
};

} // namespace

TEST_F(LevelManagerTest, WinningTheLastLevelWrapsToTheFirstAndCountsTheView) {
    manager->Init(10, 4);
    manager->SetNextLevel();
    EXPECT_EQ(manager->CurrentLevelIndex(), 0);
    EXPECT_EQ(manager->CurrentLevelViewIndex(), 11);
    EXPECT_EQ(manager->CurrentLevel()->SceneName(), "Level1");
    manager->SetNextLevel();
    EXPECT_EQ(manager->CurrentLevelIndex(), 1);
}

TEST_F(LevelManagerTest, SavedIndexIsClampedToTheList) {
    // 5 is one past the last index of five levels, the nearest value that needs clamping.
    const struct {
        int Saved, Expected;
    } cases[] = {{7, 4}, {5, 4}, {4, 4}, {0, 0}, {-3, 0}};
    for (auto c : cases) {
        manager->Init(0, c.Saved);
        EXPECT_EQ(manager->CurrentLevelIndex(), c.Expected) << "saved " << c.Saved;
    }
    manager->Init(-2, 1);
    EXPECT_EQ(manager->CurrentLevelViewIndex(), -2) << "the view index is taken as it is";
}

TEST_F(LevelManagerTest, SetLevelAndSetNextLevelClearACustomLevel) {
    Level custom{"Scenes/Special.json"};
    manager->SetCurrentLevelCustom(&custom);
    manager->SetLevel(9);
    EXPECT_EQ(manager->CurrentLevelCustom(), nullptr);
    EXPECT_EQ(manager->CurrentLevelIndex(), 4);
    // Set again because SetLevel has just cleared it; otherwise the next check would pass for
    // nothing.
    manager->SetCurrentLevelCustom(&custom);
    manager->SetNextLevel();
    EXPECT_EQ(manager->CurrentLevelCustom(), nullptr);
}

TEST_F(LevelManagerTest, WithoutABundleThereAreNoLevels) {
    manager->SetBundle(nullptr);
    EXPECT_EQ(manager->LevelsCount(), 0);
    EXPECT_EQ(manager->CurrentLevel(), nullptr);
    manager->Init(0, 3);
    EXPECT_EQ(manager->CurrentLevelIndex(), 0);
}

TEST_F(LevelManagerTest, EveryChangeOfTheListKeepsTheIndexWithinIt) {
    LevelBundle shorter;
    shorter.Levels = {Level{"Scenes/A.json"}, Level{"Scenes/B.json"}};
    manager->Init(0, 4);
    manager->SetBundle(&shorter);
    EXPECT_EQ(manager->CurrentLevelIndex(), 1);
    EXPECT_EQ(manager->CurrentLevel(), &shorter.Levels[1]);
    manager->SetBundle(nullptr);
    EXPECT_EQ(manager->CurrentLevelIndex(), 0);
    EXPECT_EQ(manager->CurrentLevel(), nullptr);
    // The stored index was lowered when the list changed, not just limited on reading, so the 4 is
    // forgotten.
    manager->SetBundle(&bundle);
    EXPECT_EQ(manager->CurrentLevelIndex(), 0) << "a longer list does not bring the old index back";

    // A list that shrinks where it stands: reads stay within it, and the next win goes on from there.
    manager->Init(0, 4);
    // The manager is not told of this change, so the index 4 is limited to 1 when read. The win
    // then has to step from 1: (1 + 1) % 2 = 0, while stepping from the old 4 would give 5 % 2 =
    // 1.
    bundle.Levels.resize(2);
    EXPECT_EQ(manager->CurrentLevelIndex(), 1);
    EXPECT_EQ(manager->CurrentLevel(), &bundle.Levels[1]);
    manager->SetNextLevel();
    EXPECT_EQ(manager->CurrentLevelIndex(), 0);
    bundle.Levels.clear();
    EXPECT_EQ(manager->CurrentLevel(), nullptr);
    EXPECT_EQ(manager->CurrentLevelIndex(), 0);
}

TEST_F(LevelManagerTest, TheViewIndexStopsAtTheLargestIntInsteadOfWrapping) {
    manager->Init(std::numeric_limits<int>::max() - 1, 0);
    // Starting one below the limit lets the first win reach it and the second meet it; a plain
    // increment there would overflow a signed int, which is undefined.
    manager->SetNextLevel();
    EXPECT_EQ(manager->CurrentLevelViewIndex(), std::numeric_limits<int>::max());
    manager->SetNextLevel();
    EXPECT_EQ(manager->CurrentLevelViewIndex(), std::numeric_limits<int>::max());
    EXPECT_EQ(manager->CurrentLevelIndex(), 2) << "the level index goes on as usual";
}

TEST(Level, SceneNameIsTheFileNameWithoutFolderAndExtension) {
    EXPECT_EQ(Level{"Scenes/Level2.json"}.SceneName(), "Level2");
    EXPECT_EQ(Level{"Level3"}.SceneName(), "Level3");
    EXPECT_EQ(Level{}.SceneName(), "Level");
}
