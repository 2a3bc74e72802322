/*
 * Loads a manager from an in-memory scene and checks that it initialises its senders and passes
 * events on to them in list order. A test hands Load a JSON array of asset labels, and the scene's
 * `senders` field refers by those labels to sender assets which the fixture has already added.
 * Loading the scene creates the manager and initialises the senders, and each sender appends a
 * line to the file-wide `calls`, which the tests compare as a whole. Since loading already writes
 * to `calls`, a test interested only in sending has to clear it after Load.
 */
#include "core/Analytics/AnalyticSendManager.h"

#include "core/CoreTypes.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/world/World.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

using namespace Tovarin::Core;

// A named namespace: the engine's short type names do not strip an anonymous one.
namespace AnalyticsTest {
class LevelStartEvent : public AnalyticEventData {
public:
    int Level = 0;
};
} // namespace AnalyticsTest

namespace {

using AnalyticsTest::LevelStartEvent;

// Outlives the single test, so the fixture empties it before each one.
std::vector<std::string> calls;

// Writes "<Label>.<what it got>" into `calls`.
class RecordingSender : public AnalyticSenderSO {
public:
    std::string Label;
    // When false, Initialize is still recorded but leaves the sender uninitialised, which stands
    // for a sender whose start-up did not succeed.
    bool CanInitialize = true;

    bool IsInitialized() const override { return isInitialized; }
    void Initialize() override {
        calls.push_back(Label + ".Initialize");
        isInitialized = CanInitialize;
    }

    static void Describe(Engine::RecordBuilder<RecordingSender>& t) {
        t.Field("Label", &RecordingSender::Label);
        t.Field("CanInitialize", &RecordingSender::CanInitialize);
    }

protected:
    void OnSendEvent(const AnalyticEventData& eventData, std::string_view eventType) override {
        std::string entry = Label + "." + std::string(eventType) + "(" + eventData.EventName + ")";
        // Finds the level only if the event arrives as the original object; a copy made as the
        // base class would lose it.
        if (auto* start = dynamic_cast<const LevelStartEvent*>(&eventData))
            entry += " level " + std::to_string(start->Level);
        // std::get throws if the parameter holds another type, so a test must store "tag" as a
        // std::string.
        if (auto it = eventData.EventParams.find("tag"); it != eventData.EventParams.end())
            entry += " tag " + std::get<std::string>(it->second);
        calls.push_back(entry);
    }

private:
    bool isInitialized = false;
};

class AnalyticSendManagerTest : public testing::Test {
protected:
    // The type is registered before the JSON names it. For label "A" the pieces join to {"type":
    // "RecordingSender", "fields": {"Label": "A"}}; "Lazy" also turns CanInitialize off.
    AnalyticSendManagerTest() : assets(std::filesystem::temp_directory_path() / "qb-core-tests-no-assets") {
        RegisterCoreTypes();
        Engine::TypeRegistry::Global().RegisterSettings<RecordingSender>("RecordingSender");
        for (const char* label : {"A", "B", "C"})
            EXPECT_TRUE(assets.AddSettings(
                label,
                std::string(R"({"type": "RecordingSender", "fields": {"Label": ")") + label + R"("}})"));
        EXPECT_TRUE(assets.AddSettings(
            "Lazy", R"({"type": "RecordingSender", "fields": {"Label": "Lazy", "CanInitialize": false}})"));
        world.SetAssets(&assets);
        calls.clear();
    }

    // `senders` is pasted in as raw JSON, so it must be a complete array with its brackets and
    // quotes, such as ["C", "A", "B"].
    AnalyticSendManager& Load(const std::string& senders) {
        EXPECT_TRUE(assets.AddScene("Start", R"({"objects": [{"name": "Analytics", "components": [
            {"type": "AnalyticSendManager", "fields": {"senders": )" +
                                                 senders + "}}]}]}"));
        EXPECT_TRUE(world.LoadSceneNow("Start"));
        return AnalyticSendManager::Instance();
    }

    // Declared before `world`, which keeps a pointer to it, so that the world is destroyed first.
    Engine::AssetDatabase assets;
    Engine::World world;
};

} // namespace

TEST_F(AnalyticSendManagerTest, InitialisesEverySenderInListOrderOnCreation) {
    AnalyticSendManager& manager = Load(R"(["C", "A", "B"])");
    EXPECT_EQ(calls, (std::vector<std::string>{"C.Initialize", "A.Initialize", "B.Initialize"}));
    EXPECT_TRUE(manager.IsInitializedAll());
    ASSERT_EQ(manager.Senders().size(), 3u);
    EXPECT_EQ(manager.Senders()[1], assets.Settings<RecordingSender>("A")) << "the shared asset itself";
}

TEST_F(AnalyticSendManagerTest, IsInitializedAllNeedsEverySender) {
    // The uninitialised sender sits in the middle, so looking at only the first or the last would
    // give the wrong answer.
    EXPECT_FALSE(Load(R"(["A", "Lazy", "B"])").IsInitializedAll());
}

TEST(AnalyticSendManager, AnEmptyListIsInitialised) {
    Engine::World world;
    auto& manager = world.CreateGameObject("Analytics").AddComponent<AnalyticSendManager>();
    EXPECT_TRUE(manager.IsInitializedAll());
    manager.SendEvent(AnalyticEventData{});
}

TEST_F(AnalyticSendManagerTest, SendsEveryEventToEverySenderInListOrderWithItsType) {
    // The null entry is passed over both when the senders are initialised and when an event is
    // sent; B and A keep their order around it.
    AnalyticSendManager& manager = Load(R"(["B", null, "A"])");
    calls.clear();
    LevelStartEvent start;
    start.EventName = "level_start";
    start.Level = 4;
    start.EventParams["tag"] = std::string("Level2");
    manager.SendEvent(start);
    AnalyticEventData plain;
    plain.EventName = "tap";
    manager.SendEvent(plain);
    EXPECT_EQ(calls, (std::vector<std::string>{
                         "B.LevelStartEvent(level_start) level 4 tag Level2",
                         "A.LevelStartEvent(level_start) level 4 tag Level2",
                         "B.AnalyticEventData(tap)",
                         "A.AnalyticEventData(tap)",
                     }));
}
