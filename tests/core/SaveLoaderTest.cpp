/*
 * Follows a save record from the load at creation to the write on pause or quit, through a loader
 * subclass that reports its hooks. Activating the loader reads the text under its key from a
 * key-value store; if it is missing or unreadable, the default record is used. Pausing and
 * quitting write the current record back as compact JSON. The fixture tests use a store in memory,
 * while the last test uses a file, so that a second world can read what the first one wrote.
 */
#include "core/SaveLoader.h"

#include "engine/assets/Reflection.h"
#include "engine/log/Log.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/world/World.h"
#include "tests/support/Probe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using Engine::LogCapture;
using Engine::LogLevel;

namespace {

struct Progress {
    int Level = 0;
    int Coins = 0;
    int Stars = 0;

    // The order of these calls is the order of the members in the stored JSON, which the expected
    // texts below spell out.
    static void Describe(Engine::RecordBuilder<Progress>& t) {
        t.Field("Level", &Progress::Level);
        t.Field("Coins", &Progress::Coins);
        t.Field("Stars", &Progress::Stars);
    }
};

// Writes every hook into the log and lets the test reach what derived loaders reach.
class ProgressLoader : public Tovarin::Core::SaveLoader<Progress> {
public:
    // Points to a list owned by the test. While it is null the hooks run without being recorded,
    // as in the file test.
    std::vector<std::string>* Hooks = nullptr;
    // What the game would hand over in OnBeforeSave; applied there when set.
    int CoinsToSave = -1;

    // Gives out the record by reference so that tests can compare addresses and tell the default
    // record itself from an equal copy.
    const Progress& Defaults() const { return DefaultData; }
    Progress* LoadOther(const std::string& key) { return LoadDataFromSave(key); }

    // Takes over the fields described by the base, which lets a scene set saveKey and DefaultData
    // on this type.
    static void Describe(Engine::RecordBuilder<ProgressLoader>& t) {
        t.Base<Tovarin::Core::SaveLoader<Progress>>();
    }

protected:
    void OnBeforeLoad() override { Hook("OnBeforeLoad"); }
    void OnAfterLoad() override { Hook("OnAfterLoad"); }
    // Runs before the record is written, so coins changed here are part of the same save. The
    // initial -1 leaves the record as it is, while 0 would be applied.
    void OnBeforeSave() override {
        Hook("OnBeforeSave");
        if (CoinsToSave >= 0)
            MutableCurrentData().Coins = CoinsToSave;
    }
    void OnAfterSave() override { Hook("OnAfterSave"); }

private:
    void Hook(const char* name) {
        if (Hooks)
            Hooks->push_back(name);
    }
};

using Hooks = std::vector<std::string>;

class SaveLoaderTest : public Engine::Testing::WorldFixture {
protected:
    // Members are constructed before this body runs, so the store is ready when the world receives
    // its address.
    SaveLoaderTest() { world.SetStorage(&store); }

    // Built inactive so the hook log is in place before the load at creation.
    ProgressLoader& MakeLoader() {
        Engine::GameObject& go = world.CreateGameObject("Save");
        go.SetActive(false);
        ProgressLoader& loader = go.AddComponent<ProgressLoader>();
        loader.Hooks = &hooks;
        // Activation triggers the load, so both load hooks have run by the time the loader is
        // returned.
        go.SetActive(true);
        return loader;
    }

    Engine::KeyValueStore store = Engine::KeyValueStore::InMemory();
    Hooks hooks;
};

TEST_F(SaveLoaderTest, OnFirstStartTheDefaultsAreUsedAndNothingIsStoredUntilThePause) {
    LogCapture log;
    ProgressLoader& loader = MakeLoader();
    EXPECT_EQ(hooks, (Hooks{"OnBeforeLoad", "OnAfterLoad"}));
    EXPECT_EQ(&loader.CurrentData(), &loader.Defaults()) << "the default record itself, not a copy";
    EXPECT_FALSE(loader.HasSave());
    Steps(3);
    EXPECT_FALSE(store.HasKey("GameSave")) << "nothing is saved during play";
    EXPECT_TRUE(log.Entries().empty());

    // Drops the two load hooks, so that the list shows just what pause and quit add.
    hooks.clear();
    loader.CoinsToSave = 12;
    world.SendApplicationPause(true);
    EXPECT_EQ(hooks, (Hooks{"OnBeforeSave", "OnAfterSave"}));
    EXPECT_TRUE(loader.HasSave());
    EXPECT_EQ(store.GetString("GameSave"), R"({"Level":0,"Coins":12,"Stars":0})");

    // Changed after the pause has saved 12. The return from the pause must leave 12 in the store,
    // and the quit then writes 13.
    loader.CoinsToSave = 13;
    world.SendApplicationPause(false);
    EXPECT_EQ(hooks.size(), 2u) << "the return saves nothing";
    EXPECT_EQ(store.GetString("GameSave"), R"({"Level":0,"Coins":12,"Stars":0})");

    world.SendApplicationQuit();
    EXPECT_EQ(hooks, (Hooks{"OnBeforeSave", "OnAfterSave", "OnBeforeSave", "OnAfterSave"}));
    EXPECT_EQ(store.GetString("GameSave"), R"({"Level":0,"Coins":13,"Stars":0})");
}

TEST_F(SaveLoaderTest, AStoredRecordIsMatchedByNameWithMissingMembersAtTheirDefault) {
    // Stars comes before Level, Extra is unknown and Coins is absent. Matching by name gives 5, 0
    // and 2, and the unknown member is skipped without a log entry.
    store.SetString("GameSave", R"({"Stars":2,"Extra":[1,2],"Level":5})");
    LogCapture log;
    ProgressLoader& loader = MakeLoader();
    EXPECT_TRUE(loader.HasSave());
    EXPECT_NE(&loader.CurrentData(), &loader.Defaults());
    EXPECT_EQ(loader.CurrentData().Level, 5);
    EXPECT_EQ(loader.CurrentData().Coins, 0) << "written by an older version without this member";
    EXPECT_EQ(loader.CurrentData().Stars, 2);
    EXPECT_TRUE(log.Entries().empty());

    world.SendApplicationQuit();
    EXPECT_EQ(store.GetString("GameSave"), R"({"Level":5,"Coins":0,"Stars":2})")
        << "compact, every declared member, in declaration order";
}

TEST_F(SaveLoaderTest, ARecordIsStoredAsCompactJsonInDeclarationOrder) {
    ProgressLoader& loader = MakeLoader();
    Progress p;
    p.Level = -3;
    p.Coins = 1000000;
    p.Stars = 7;
    // Writes under a key given by the caller, so the loader's own key stays absent although a
    // record was stored.
    loader.SaveDataToSave("Other", p);
    EXPECT_EQ(store.GetString("Other"), R"({"Level":-3,"Coins":1000000,"Stars":7})");
    EXPECT_FALSE(loader.HasSave()) << "only the loader's own key counts";

    Progress* read = loader.LoadOther("Other");
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->Level, -3);
    EXPECT_EQ(read->Coins, 1000000);
    // A missing key answers the address of the default record, not null.
    EXPECT_EQ(loader.LoadOther("Missing"), &loader.Defaults());
}

TEST_F(SaveLoaderTest, LoadingAnotherKeyLeavesTheRecordInUseIntact) {
    store.SetString("GameSave", R"({"Level":4})");
    store.SetString("Other", R"({"Level":9})");
    ProgressLoader& loader = MakeLoader();
    const Progress& current = loader.CurrentData();
    // Two loads in a row, so that a repeated load is covered too: the current record must keep its
    // address and its Level of 4, and the quit must write 4, not 9.
    loader.LoadOther("Other");
    loader.LoadOther("Other");
    EXPECT_EQ(&loader.CurrentData(), &current);
    EXPECT_EQ(loader.CurrentData().Level, 4);
    world.SendApplicationQuit();
    EXPECT_EQ(store.GetString("GameSave"), R"({"Level":4,"Coins":0,"Stars":0})");
}

TEST_F(SaveLoaderTest, EachUnreadableStoredTextFallsBackToTheDefaultsAndIsKeptUnderAKeyOfItsOwn) {
    // One after the other in one store, as several bad starts would leave them: every bad text
    // stays, none replaces the one before. Nested past the parser's limit, a text would once crash
    // the game at every start.
    const std::string deep = R"({"Level":)" + std::string(100000, '[') + std::string(100000, ']') + "}";
    // Texts that fail in different ways: no JSON, an array in place of an object, a string in
    // place of a number, nesting that is too deep, and numbers that do not fit. 1e400 is beyond
    // the range of a double, and -2147483649 is one below the smallest 32-bit int.
    const std::vector<std::string> texts = {"not json at all", "[1,2,3]", R"({"Level":"five"})", "", deep,
                                            R"({"Level":1e400})", R"({"Level":18446744073709551615})",
                                            R"({"Level":-2147483649})"};
    std::vector<std::string> asideKeys;
    for (const std::string& text : texts) {
        // Cut to 40 characters because the deeply nested text is more than 200000 characters long.
        SCOPED_TRACE(text.substr(0, 40));
        store.SetString("GameSave", text);
        // A new capture in each round, so the count of one entry refers to this text alone.
        LogCapture log;
        ProgressLoader& loader = MakeLoader();
        EXPECT_EQ(&loader.CurrentData(), &loader.Defaults());
        ASSERT_EQ(log.Entries().size(), 1u);
        EXPECT_EQ(log.Count(LogLevel::Warning, "[GameSave]"), 1);
        const std::string& warning = log.Entries()[0].Message;
        const size_t open = warning.find("[GameSave.corrupt-");
        ASSERT_NE(open, std::string::npos) << warning;
        // Cuts the key out of the brackets in the warning. With the opening bracket at 10 and the
        // closing one at 30, it takes 19 characters from position 11, which leaves out both
        // brackets.
        const std::string key = warning.substr(open + 1, warning.find(']', open) - open - 1);
        EXPECT_EQ(std::count(asideKeys.begin(), asideKeys.end(), key), 0) << key << " was used before";
        EXPECT_EQ(store.GetString(key), text);
        asideKeys.push_back(key);

        // The pause writes the defaults over the bad text under the main key, so from here on the
        // text survives just under the key from the warning.
        world.SendApplicationPause(true);
        EXPECT_EQ(store.GetString("GameSave"), R"({"Level":0,"Coins":0,"Stars":0})");
        EXPECT_EQ(store.GetString(key), text) << "the next save leaves the old text alone";
        // Removes this loader before the next round; otherwise it would answer the next pause as
        // well and save to the same key.
        world.DestroyImmediate(loader.GetGameObject());
    }
    // Checked again after the last round, because a later round could have overwritten a text that
    // was intact in its own round.
    for (size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(store.GetString(asideKeys[i]), texts[i]) << asideKeys[i];
}

TEST_F(SaveLoaderTest, DeleteSaveDataRemovesTheKey) {
    ProgressLoader& loader = MakeLoader();
    // Stores the default record, so that there is a key to delete.
    world.SendApplicationPause(true);
    ASSERT_TRUE(loader.HasSave());
    loader.DeleteSaveData();
    EXPECT_FALSE(loader.HasSave());
}

TEST_F(SaveLoaderTest, TheKeyAndTheDefaultRecordComeFromTheScene) {
    // The scene text names the component by this string, so it has to be registered before the
    // scene is loaded.
    Engine::TypeRegistry::Global().RegisterComponent<ProgressLoader>("SaveLoaderTestLoader");
    ASSERT_TRUE(assets.AddScene("Start", R"({"objects": [{"name": "Save", "components": [
      {"type": "SaveLoaderTestLoader", "fields": {"saveKey": "Slot2", "DefaultData": {"Level": 3}}}]}]})"));
    // Nothing is stored under Slot2, so the default record from the scene becomes the current one,
    // with Level 3 and the other members at 0.
    ASSERT_TRUE(world.LoadSceneNow("Start"));
    ProgressLoader* loader = world.FindObjectOfType<ProgressLoader>();
    ASSERT_NE(loader, nullptr);
    EXPECT_EQ(loader->SaveKey(), "Slot2");
    EXPECT_EQ(loader->CurrentData().Level, 3);
    world.SendApplicationQuit();
    EXPECT_EQ(store.GetString("Slot2"), R"({"Level":3,"Coins":0,"Stars":0})");
    EXPECT_FALSE(store.HasKey("GameSave"));
}

TEST(SaveLoaderFile, TheRecordSavedAtQuitIsThereAtTheNextStart) {
    const char* tmp = std::getenv("QB_TEST_TMP");
    const std::filesystem::path folder =
        std::filesystem::path(tmp ? tmp : std::filesystem::temp_directory_path().string()) /
        "save-loader-test";
    // Removes what an interrupted run may have left behind; an old file would make the first round
    // find a save.
    std::filesystem::remove_all(folder);
    const std::filesystem::path file = folder / "prefs.json";

    // Store and world are built anew in each round and destroyed at its end, so the second round
    // can learn about the 42 coins from the file alone.
    for (int run = 0; run < 2; ++run) {
        Engine::KeyValueStore store(file);
        // Declared after the store and therefore destroyed before it, so the store outlasts the
        // world that uses it.
        Engine::World world;
        world.SetStorage(&store);
        ProgressLoader& loader = world.CreateGameObject("Save").AddComponent<ProgressLoader>();
        if (run == 0) {
            EXPECT_FALSE(loader.HasSave());
            loader.CoinsToSave = 42;
            world.SendApplicationQuit();
        } else {
            EXPECT_TRUE(loader.HasSave());
            EXPECT_EQ(loader.CurrentData().Coins, 42);
        }
    }
    std::filesystem::remove_all(folder);
}

} // namespace
