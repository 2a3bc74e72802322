/*
 * Writes a save text into an in-memory store, builds a new world around it and checks what reaches
 * the level manager and the bus, along with the warnings logged on the way. A second test runs the
 * full circle: load, win, quit, then load what was written. Each start uses a fresh world, while
 * the store, the level list and the bus values carry over within a test.
 */
#include "game/flow/GameSaveLoader.h"

#include "engine/log/Log.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/world/World.h"
#include "game/flow/LevelManager.h"
#include "game/flow/SignalBus.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Tovarin::Quellbrand;
using GameManagement::GameSaveLoader;
using GameManagement::LevelManager;

namespace {

// A stored record, a level list of five and the loader that brings one to the other.
struct GameSaveLoaderTest : testing::Test {
    // Declared before the world, which is given a pointer to it, and so outlives it.
    Engine::KeyValueStore store = Engine::KeyValueStore::InMemory();
    std::unique_ptr<Engine::World> world;
    LevelBundle bundle;
    LevelManager* levels = nullptr;

    void SetUp() override {
        for (int i = 1; i <= 5; ++i)
            bundle.Levels.push_back(Level{"Scenes/Level" + std::to_string(i) + ".json"});
    }
    void TearDown() override { world.reset(); }

    // A fresh run: the manager first, then the loader, which loads at creation.
    GameSaveLoader& Start(const std::string& saved) {
        // The old world goes first, so nothing it does on its way out can touch the record written
        // next.
        world.reset();
        store.SetString("GameSave", saved);
        world = std::make_unique<Engine::World>();
        world->SetStorage(&store);
        levels = &world->CreateGameObject("Levels").AddComponent<LevelManager>();
        levels->SetBundle(&bundle);
        return world->CreateGameObject("Save").AddComponent<GameSaveLoader>();
    }
};

} // namespace

TEST_F(GameSaveLoaderTest, NegativeNumbersAreReportedByFieldAndTakenAsZero) {
    // Three rules are told apart here: a negative number becomes 0 with a warning; a level index
    // past the list, such as 9 with five levels, becomes the last index 4 in silence; and a view
    // index is not bound to the list, so 12 stays 12.
    const struct {
        const char* Saved;
        const char* Field; // the one field reported, or none
        int Level, ViewLevel, Record;
    } cases[] = {
        {R"({"CurrentLevel":3,"CurrentViewLevel":12,"BossBeatedRecord":4})", nullptr, 3, 12, 4},
        {R"({"CurrentLevel":9,"CurrentViewLevel":12,"BossBeatedRecord":4})", nullptr, 4, 12, 4},
        {R"({"CurrentLevel":-3,"CurrentViewLevel":12,"BossBeatedRecord":4})", "CurrentLevel", 0, 12, 4},
        {R"({"CurrentLevel":3,"CurrentViewLevel":-2147483646,"BossBeatedRecord":4})", "CurrentViewLevel", 3,
         0, 4},
        {R"({"CurrentLevel":3,"CurrentViewLevel":12,"BossBeatedRecord":-1})", "BossBeatedRecord", 3, 12, 0},
    };
    for (const auto& c : cases) {
        // The capture has to exist before Start, since the loader reads the save while it is being
        // created.
        Engine::LogCapture log;
        Start(c.Saved);
        EXPECT_EQ(levels->CurrentLevelIndex(), c.Level) << c.Saved;
        EXPECT_EQ(levels->CurrentLevelViewIndex(), c.ViewLevel) << c.Saved;
        EXPECT_EQ(SignalBus::BossBeatedRecord.Value(), c.Record) << c.Saved;
        if (!c.Field) {
            EXPECT_TRUE(log.Entries().empty()) << c.Saved;
            continue;
        }
        ASSERT_EQ(log.Entries().size(), 1u) << c.Saved;
        const std::string& message = log.Entries()[0].Message;
        EXPECT_EQ(log.Count(Engine::LogLevel::Warning, std::string(" ") + c.Field + " -"), 1) << message;
        EXPECT_NE(message.find("[GameSave]"), std::string::npos) << message;
        EXPECT_NE(message.find("0 is used"), std::string::npos) << message;
    }
}

// The largest view index a save can hold: the next win keeps it there, and saving and loading it
// again gives the same number.
TEST_F(GameSaveLoaderTest, TheLargestSavedViewIndexSurvivesTheNextWin) {
    Start(R"({"CurrentLevel":0,"CurrentViewLevel":2147483647,"BossBeatedRecord":0})");
    levels->SetNextLevel();
    EXPECT_EQ(levels->CurrentLevelViewIndex(), std::numeric_limits<int>::max());
    EXPECT_EQ(levels->CurrentLevelIndex(), 1);
    // Quitting writes the record; the text compared below also fixes the order of the keys.
    world->SendApplicationQuit();
    EXPECT_EQ(store.GetString("GameSave"),
              R"({"CurrentLevel":1,"CurrentViewLevel":2147483647,"BossBeatedRecord":0})");

    Engine::LogCapture log;
    Start(store.GetString("GameSave"));
    EXPECT_EQ(levels->CurrentLevelViewIndex(), std::numeric_limits<int>::max());
    EXPECT_TRUE(log.Entries().empty());
}
